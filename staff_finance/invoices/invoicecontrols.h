// What the invoice screens' header and payment panels are made of: captions, edits and links
// by component name and text number, and the calendar day a date is written as.
#pragma once

#include "framework/db/dataset.h"
#include "framework/texts/langstrings.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

namespace InvoiceControls {
inline bool editing(const TDataSet& ds)
{
    return ds.Active() && (ds.State() == dsEdit || ds.State() == dsInsert);
}

// A date of a row as the procedures take it: the calendar day, or nothing.
inline QVariant dayOf(const TField& field)
{
    if (field.isNull() || field.asDateTime().date() <= QDate(1899, 12, 30))
        return {};
    return QDateTime(field.asDateTime().date(), QTime(0, 0));
}

inline QLabel* caption(QWidget* parent, const QString& name, int text)
{
    auto* l = new QLabel(LangText(text), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    return l;
}

inline QLineEdit* edit(QWidget* parent, const QString& name, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(width);
    return e;
}

// A label the user clicks as a command: underlined, with a hand cursor and its hint.
inline QLabel* link(QWidget* parent, const QString& name, int text, int hint)
{
    auto* l = new QLabel(LangText(text), parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    QFont underlined = l->font();
    underlined.setUnderline(true);
    l->setFont(underlined);
    if (hint)
        l->setToolTip(LangText(hint));
    return l;
}
} // namespace InvoiceControls
