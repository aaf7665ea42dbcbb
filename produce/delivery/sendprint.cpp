// The print button of the delivery-note window: which form prints the note, and whether it goes
// to the printer as the note's original or shows as a preview.
#include "sendfrm.h"
#include "sendhelpers.h"

#include "print/sendr1frm.h"
#include "print/sendr2frm.h"
#include "print/sendr3frm.h"
#include "print/sendr_type11frm.h"
#include "print/sendrfrm.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QComboBox>
#include <QPointer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

void TSendFrm::PrintBtnClick()
{
    TTvADODataSet& h = HQry();
    postPending(h);
    postPending(DQry());
    if (!h.Active() || h.IsEmpty())
        return;

    // The status of this print: 0 a note not closed, 1 the original, 2 a copy. Only a closed
    // note whose original has not been printed asks.
    const bool closed = h.FieldByName(u"Closed"_s).asBoolean();
    const bool originalDue = closed && !h.FieldByName(u"PrintOriginal"_s).asBoolean();
    int status = closed ? 2 : 0;
    QString printer;
    if (originalDue && (CardType == 1 || CardType == 2 || CardType == 3)) {
        TRangeFrm& criteria = EnsureRangeFrm();
        criteria.LastCaller = u"Send"_s;
        QComboBox& operation = *criteria.CMBOpType();
        operation.clear();
        operation.addItems({MessageText(2064), MessageText(2065)});
        operation.setCurrentIndex(0);
        if (criteria.ShowModal({TRangeKind::OpType, TRangeKind::Printer}) != mrOk)
            return;
        status = operation.currentIndex() == 0 ? 1 : 2;
        printer = criteria.cmbPrinter()->currentText();
    }

    // The form: the service bill; for a marketing window of the grower's own, in Hebrew, the
    // pack-type or the discount form when the settings ask for one; the transfer's own; else
    // the general one.
    const TTvADODataSet& profile = *m_data.UserInfoQry;
    const int statusCode = profile.Active() && !profile.IsEmpty() ? profile.FieldByName(u"StatusCode"_s).asInteger() : 0;
    const QString key = userKey(userCode());
    const bool packTypes = RegReadString(RegRoot::CurrentUser, key, u"SendRType"_s) == u"3"_s;
    const bool discounts = RegReadString(RegRoot::CurrentUser, key, u"ActivateDiscountsOnSend"_s) == u"1"_s;
    QPointer<TSendRBaseFrm> form;
    bool marketingForm = true;   // the forms whose original only a marketing window prints
    if (h.FieldByName(u"ServiceBill"_s).asBoolean()) {
        form = new TSendR2Frm(profile, this);
    } else if (language() == 1 && statusCode != 100 && CardType == 1 && MarketerCode == 0 && (packTypes || discounts)) {
        form = packTypes ? static_cast<TSendRBaseFrm*>(new TSendR3Frm(profile, this)) : new TSendR1Frm(profile, this);
    } else {
        marketingForm = false;
        form = h.FieldByName(u"CardType"_s).asInteger() == 11 ? static_cast<TSendRBaseFrm*>(new TSendR_Type11Frm(profile, this))
                                                              : new TSendRFrm(profile, this);
    }
    const auto freeForm = qScopeGuard([&form] { delete form.data(); });

    const int note = h.FieldByName(u"UserSerial"_s).asInteger();
    const auto open = [&](int printStatus) {
        TTvADODataSet& rows = form->Qry1;
        rows.Close();
        rows.setDetachedConnection(&connection());
        rows.ParamByName(u"@PUser"_s).setValue(userCode());
        rows.ParamByName(u"@PSerial"_s).setValue(note);
        rows.ParamByName(u"@PLang"_s).setValue(language());
        rows.ParamByName(u"@PStatus"_s).setValue(printStatus);
        rows.Open();
    };
    open(status);

    if (!originalDue || status != 1 || (marketingForm && CardType != 1)) {
        form->Preview();
        return;
    }
    form->QR1.printTo(printer, 1);
    // The original is out: from now on the note prints as copies, whatever befalls the copies.
    {
        InternalUpdate = true;
        const auto done = qScopeGuard([this] { InternalUpdate = false; });
        h.Edit();
        h.FieldByName(u"PrintOriginal"_s).setValue(true);
        h.Post();
    }
    if (Copies > 1) {
        open(2);
        form->QR1.printTo(printer, Copies - 1);
    }
}
