// The spray order of the editor's entry: printing saves the entry first, then previews the
// vegetables or the groves order in the language the user chose for it; the print settings
// choose them.
#include "activitypickers.h"
#include "activitytexts.h"
#include "diaryworkeditaddfrm.h"

#include "crop_records/sprayorders/spraycmd1rfrm.h"
#include "crop_records/sprayorders/spraycmdrfrm.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/procwrappers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

void TDiaryWorkEditAddFrm::PrintBtnClick()
{
    if (UpdateMode == 0) {
        if (tell(mtConfirmation, LangText(2122), mbOK | mbCancel) != mrOk)
            return;
    }
    // The entry still stands for the spray just saved, so its pest pairs stay: a later save of
    // it sends them again instead of an empty list over the stored ones.
    SaveActivity();
    printSprayOrder();
}

void TDiaryWorkEditAddFrm::clearPestPairsAfterSave(bool wasNew)
{
    if (!wasNew || !m_cbDontClean->isChecked())
        clearPestPairs();
}

void TDiaryWorkEditAddFrm::printSprayOrder()
{
    const int lang = SprayCmdLang();
    const int layout = SprayCmdType();
    if (m_groupSpray->isHidden())
        return;
    if (layout == 0) {
        delete SprayCmdRFrm;   // each print starts from the order as it is designed
        auto* order = new TSprayCmdRFrm(m_data, *this);
        auto free = qScopeGuard([order = QPointer<TSprayCmdRFrm>(order)] { delete order.data(); });
        order->PrintLang = lang;
        order->InstructionNo = ActivityFK;
        order->lblFields->caption = GetFieldsDescFromFieldCodes(*m_data.Conn1, lang, FieldCodes);
        if (lang == 2) {
            FillEnglishPestNames();
            order->ChemicalName->fieldName = u"LeEngName"_s;
            order->Reason->fieldName = u"LuEngPests"_s;
        }
        if (m_sprayQry->Active() && !m_sprayQry->IsEmpty())
            order->Preview();
        return;
    }
    // The groves order reads the spray as it was saved, for the keys it takes from here.
    delete SprayCmd1RFrm;
    auto* order = new TSprayCmd1RFrm(m_data, *this);
    auto free = qScopeGuard([order = QPointer<TSprayCmd1RFrm>(order)] { delete order.data(); });
    if (order->PrintLang == 2)
        FillEnglishPestNames();
    if (!m_sprayQry->IsEmpty())
        order->Preview();
}

void TDiaryWorkEditAddFrm::SprayCmdPropertiesbtnClick()
{
    const QString lang = ActivityPickers::remembered(u"SprayCmdLang"_s);
    const QString type = ActivityPickers::remembered(u"SprayCmdType"_s);
    TRangeFrm& range = EnsureRangeFrm();
    QComboBox& types = *range.CMBOpType();
    types.clear();
    types.addItems({LangText(2120), LangText(2121)});
    range.LastCaller = objectName();
    // A stored choice the combo does not hold takes the dialog's own default.
    const auto index = [](const QString& stored, int offset, int absent, const QComboBox& combo) {
        bool ok = false;
        const int value = stored.toInt(&ok) - offset;
        return ok && value >= 0 && value < combo.count() ? value : absent;
    };
    types.setCurrentIndex(index(type, 0, 1, types));
    QComboBox& languages = *range.cmbLang();
    languages.setCurrentIndex(index(lang, 1, 0, languages));
    TRangeKinds kinds{TRangeKind::OpType};
    if (Lang == 1)
        kinds.include(TRangeKind::ReportLang);
    if (range.ShowModal(kinds) != mrOk)
        return;
    // An English user prints in English: the dialog does not offer him the choice.
    if (Lang == 2)
        languages.setCurrentIndex(1);
    ActivityPickers::remember(u"SprayCmdLang"_s, QString::number(languages.currentIndex() + 1));
    ActivityPickers::remember(u"SprayCmdType"_s, QString::number(types.currentIndex()));
}

void TDiaryWorkEditAddFrm::FillEnglishPestNames()
{
    TDataSet& pairs = *m_pestsQry;
    if (!pairs.Active() || pairs.IsEmpty())
        return;
    TDataSet& rows = *m_sprayQry;
    const TBookmark current = rows.GetBookmark();
    rows.DisableControls();
    auto restore = qScopeGuard([&] {
        if (rows.BookmarkValid(current))
            rows.GotoBookmark(current);
        rows.EnableControls();
        pairs.setFiltered(false);
    });
    pairs.setFiltered(false);
    const TField& material = pairs.FieldByName(u"SprayMetirialCode"_s);
    const TField& pest = pairs.FieldByName(u"PestCode"_s);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const int code = rows.FieldByName(u"Code"_s).asInteger();
        QStringList pests;
        for (int i = 0; i < pairs.RecordCount(); ++i) {
            const int row = pairs.storeRowAt(i);
            if (material.valueAtRow(row).toInt() == code)
                pests << pest.valueAtRow(row).toString();
        }
        rows.Edit();
        rows.FieldByName(u"LuEngPests"_s).setValue(GetSprayPestList(*m_data.Conn1, 2, pests.join(u','), QString()));
        rows.Post();
    }
}

QDateTime TDiaryWorkEditAddFrm::FirstHarvestDate() const
{
    double days = 0;
    const TField& waiting = m_sprayQry->FieldByName(u"WaitingDays"_s);
    for (int i = 0; m_sprayQry->Active() && i < m_sprayQry->RecordCount(); ++i)
        days = std::max(days, waiting.valueAtRow(m_sprayQry->storeRowAt(i)).toDouble());
    // A span past the calendar is no date to print.
    constexpr double kCalendarDays = 3'000'000;
    if (days > kCalendarDays)
        throw TDbError(LangText(2239).arg(days));
    // On the calendar of the day, as the hours are written: no daylight-saving hour in between.
    const qint64 seconds =
        std::llround(days * 24 * 60 * 60) + QTime(0, 0).secsTo(StrToTime(m_edtEndTime->text()));
    const QDateTime first(m_edtDate->date().addDays(seconds / (24 * 60 * 60)),
                          QTime(0, 0).addSecs(int(seconds % (24 * 60 * 60))));
    if (!first.isValid() || first.date().year() > 9999)
        throw TDbError(LangText(2239).arg(days));
    return first;
}
