// What the invoice screens' header and payment panels are made of: captions and edits by
// component name and text number, the calendar day a date is written as, the calendar button of
// the header's day, the month box, the payment terms' names; and the header's events.
#pragma once

#include "framework/data/dm.h"
#include "framework/db/adodataset.h"
#include "framework/forms/tvbasicmasterdetailfrm.h"
#include "framework/pickers/dateobjfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dateedit.h"
#include "framework/ui/questions.h"
#include "framework/utils/dateparts.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include <functional>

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
inline QToolButton* dayButton(QWidget* parent, TTvADODataSet& header, TTvADOConnection& connection)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnDate"));
    button->setArrowType(Qt::DownArrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(LangText(5833));
    QObject::connect(button, &QToolButton::clicked, button, [&header, &connection] {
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
    return button;
}

struct TMonthPanel {
    QWidget* panel;
    QDateEdit* box;
};

// The month box beside the navigator, on the first of this month, before the stretch that keeps
// the tool bar at the far edge; `changed` runs on each change of it.
inline TMonthPanel addMonthPanel(QWidget& top, const QString& captionName, const QString& boxName,
                                 std::function<void()> changed)
{
    auto* panel = new QWidget(&top);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(caption(panel, captionName, 5822));
    auto* box = new QDateEdit(panel);
    SetUpDateEdit(*box, boxName);
    {
        const QSignalBlocker quiet(box);
        box->setDate(FirstDayOfMonth(QDate::currentDate()));
    }
    row->addWidget(box);
    auto* bar = static_cast<QBoxLayout*>(top.layout());
    bar->insertWidget(bar->count() - 2, panel);
    QObject::connect(box, &QDateEdit::dateChanged, panel, [changed = std::move(changed)] { runGuarded(changed); });
    return {panel, box};
}

// The names of the header's payment method and bank account.
inline void addPaymentLookups(TTvADODataSet& header, TData& data)
{
    header.addLookupField(QStringLiteral("LuPaymentMethod"), ftWideString, 30, QStringLiteral("PaymentMethodCode"),
                          data.PaymentMethodQry, QStringLiteral("Code"), QStringLiteral("Name"))
        .setDisplayLabel(LangText(5817));
    header.addLookupField(QStringLiteral("LuAccount"), ftWideString, 30, QStringLiteral("AccountSerial"),
                          data.BankAccountsQry, QStringLiteral("UserSerial"), QStringLiteral("AccountNo"))
        .setDisplayLabel(LangText(5820));
}

// The header's events: the base's handlers and the screen's new invoice; the lines loaded after an
// insert, and after a post whose invoice is not the one the lines (by `masterParam`) show, as on
// its first write; every write and delete counts as written.
inline void bindHeaderEvents(TTvBasicMasterDetailFrm& screen, const QString& masterParam,
                             std::function<void()> newRecord, std::function<void()> loadLines)
{
    TTvADODataSet& h = screen.HQry();
    h.BeforeInsert = [&screen](TDataSet&) { screen.HQryBeforeInsert(); };
    h.OnNewRecord = [newRecord = std::move(newRecord)](TDataSet&) { newRecord(); };
    h.AfterInsert = [&screen, loadLines](TDataSet&) {
        screen.HQryAfterInsert();
        loadLines();   // a new invoice has no lines yet
    };
    h.AfterOpen = [&screen](TDataSet&) {
        screen.HQryAfterOpen();
        // The first invoice is current without a scroll.
        if (!screen.HQry().IsEmpty())
            screen.HQryAfterScroll();
    };
    h.AfterPost = [&screen, masterParam, loadLines](TDataSet&) {
        screen.HQry().UpdateBatch();
        // An invoice written for the first time shows its own, empty, lines.
        if (screen.DQry().ParamByName(masterParam).asInteger()
            != screen.HQry().FieldByName(QStringLiteral("UserSerial")).asInteger())
            loadLines();
    };
    h.AfterDelete = [&screen](TDataSet&) { screen.HQry().UpdateBatch(); };
}
} // namespace InvoiceControls
