// What the invoice screens' header and payment panels are made of: captions and edits by
// component name and text number, the calendar day a date is written as, and the calendar button
// of the header's day.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/dateparts.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace InvoiceControls {
// A date of a row as the procedures take it: the calendar day, or nothing.
inline QVariant dayOf(const TField& field)
{
    if (field.isNull() || field.asDateTime().date() <= kDayZero)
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

// The button beside the header's day: the day chosen in the calendar goes into the row.
inline void ConnectDayButton(QToolButton& button, TTvADODataSet& header, TTvADOConnection& connection)
{
    QObject::connect(&button, &QToolButton::clicked, &button, [&header, &connection] {
        runGuarded([&header, &connection] {
            if (ReadOnlyUser || !header.Active())
                return;
            TField& day = header.FieldByName(QStringLiteral("ADate"));
            TDateObjFrm& picker = TDateObjFrm::instance(connection);
            if (!day.isNull())
                picker.setDate(day.asDateTime().date());
            if (picker.ShowModal() != mrOk)
                return;
            header.Edit();
            day.setValue(picker.date());
        });
    });
}
} // namespace InvoiceControls
