// The note's commands: reopening a closed note, a return note that cancels it, not for debit,
// the marketer's note made internal, printed copies, prices by product, the pick activity behind
// the note, a line's packing items and box labels for every line.
#include "sendfrm.h"
#include "sendhelpers.h"
#include "sendround.h"

#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/diaries/diaryworkfrm.h"
#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/forms/screenregistry.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/mainfrmbase.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/dateparts.h"
#include "produce/labels/growerstickerscreatefrm.h"
#include "produce/packing/packtreefrm.h"

#include <QAction>
#include <QDateEdit>
#include <QInputDialog>
#include <QLineEdit>
#include <QScopeGuard>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

namespace {
// The prices-per-product screen, which this window opens by name.
const QString kPricesScreen = u"TInvoiceAsist1Frm"_s;
} // namespace

// setCommand marks an action as wired and enables it, so one that is skipped here keeps the
// disabled state that makeItem and makeCommand gave it. This has to run after buildNoteMenu, which
// creates the actions dereferenced below.
void TSendFrm::wireNoteCommands()
{
    setCommand(*m_openClosedCardAct, [this] { OpenClosedCardActExecute(); });
    setCommand(*m_cancelAndReturnAct, [this] { CancelAndReturnActExecute(); });
    setCommand(*m_notForDebitAct, [this] { NotForDebitActExecute(); });
    setCommand(*m_convertAct, [this] { ConvertCardType3ToCardType2ActExecute(); });
    setCommand(*m_setCopiesAct, [this] { SetCopiesActExecute(); });
    // Offered where the program has the prices-per-product screen to open.
    if (ScreenRegistry::instance().has(kPricesScreen))
        setCommand(*m_updatePricesAct, [this] { UpdatePricesActExecute(); });
    setCommand(*m_addPickActivityAct, [this] { AddPickActivitylblClick(); });
    setCommand(*m_packItemsAct, [this] { lblPackClick(); });
    setCommand(*m_printStickersAct, [this] { PrintStickerslblClick(); });
}

// A note that is still being inserted does not count: the commands pass its UserSerial to
// procedures or edit the stored row, and neither works before the first write.
bool TSendFrm::hasNote()
{
    return HQry().Active() && !HQry().IsEmpty() && HQry().State() != dsInsert;
}

bool TSendFrm::mayReopen() const
{
    // HQry() is not const, hence the cast; the note is only read here. A LastInvoiceSerial below 1
    // means that the note is on no invoice.
    const TTvADODataSet& h = const_cast<TSendFrm*>(this)->HQry();
    return !h.FieldByName(u"PrintOriginal"_s).asBoolean() && h.FieldByName(u"LastInvoiceSerial"_s).asInteger() < 1
        && !h.FieldByName(u"Cancelled"_s).asBoolean();
}

// Writes a change past the closed-note guard: CheckNoteOpen returns at once while InternalUpdate
// is set, so even a closed header can be edited. The scope guard clears the flag also when Post
// throws. It clears it rather than restoring the earlier value, so a caller that had set the flag
// itself finds it off afterwards.
void TSendFrm::saveHeaderInternally(const std::function<void(TTvADODataSet&)>& change)
{
    TTvADODataSet& h = HQry();
    InternalUpdate = true;
    const auto done = qScopeGuard([this] { InternalUpdate = false; });
    // A header already in edit or insert is not edited again; its pending values are posted
    // together with the change.
    if (h.State() == dsBrowse)
        h.Edit();
    change(h);
    h.Post();
}

// --- reopen, cancel, not for debit ----------------------------------------------------------------

void TSendFrm::OpenClosedCardActExecute()
{
    if (!hasNote())
        return;
    if (!HQry().FieldByName(u"Closed"_s).asBoolean())
        return;
    // A closed note that was printed as original, invoiced or cancelled is refused with an error,
    // while a note that is not closed has already left quietly above.
    if (!mayReopen())
        throw TDbError(LangText(2063));
    ShowMessage(LangText(1726));
    saveHeaderInternally([](TTvADODataSet& h) { h.FieldByName(u"Closed"_s).setValue(false); });
}

void TSendFrm::CancelAndReturnActExecute()
{
    if (!hasNote())
        return;
    const TTvADODataSet& h = HQry();
    if (h.FieldByName(u"Cancelled"_s).asBoolean())
        throw TDbError(LangText(2068));
    if (!h.FieldByName(u"Closed"_s).asBoolean())
        return;
    // A note still open to changes is corrected, not cancelled.
    if (!h.FieldByName(u"PrintOriginal"_s).asBoolean() && h.FieldByName(u"LastInvoiceSerial"_s).asInteger() < 1) {
        tell(mtError, LangText(2350));
        return;
    }
    if (tell(mtConfirmation, LangText(2351), mbYes | mbNo) != mrYes)
        return;
    // The cancelling itself is done by the procedure, from the note's key, its day at midnight and
    // the season's year, which is -1 when there is no main window. The number it returns in
    // @PSendNo is shown to the user.
    TTvADOStoredProc sp(connection(), u"SP502iCancelled_SendH;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    sp.addParam(u"@PSerial"_s, ftInteger, pdInput, h.FieldByName(u"UserSerial"_s).asInteger());
    sp.addParam(u"@PADate"_s, ftDateTime, pdInput, QDateTime(h.FieldByName(u"ADate"_s).asDateTime().date(), QTime(0, 0)));
    sp.addParam(u"@PSeasonCode"_s, ftInteger, pdInput, MainFrm ? MainFrm->AYear : -1);
    sp.addParam(u"@PSendNo"_s, ftInteger, pdOutput);
    sp.ExecProc();
    tell(mtInformation, LangText(2066) + sp.ParamByName(u"@PSendNo"_s).asString());
    // The procedure changes the database behind the open dataset, so the notes are listed again.
    // That loses the position, and the last note of the new listing is made current, if there is
    // one.
    btnRetryClick();
    if (HQry().Active() && !HQry().IsEmpty())
        HQry().Last();
}

void TSendFrm::NotForDebitActExecute()
{
    if (!hasNote())
        return;
    // An invoiced note can no longer change this mark, whether it is closed or not.
    if (HQry().FieldByName(u"LastInvoiceSerial"_s).asInteger() > 0)
        throw TDbError(LangText(2067));
    // The command is a toggle, so running it twice gives the first state back. Going through
    // saveHeaderInternally lets it work on a closed note too.
    saveHeaderInternally([](TTvADODataSet& h) {
        TField& notForDebit = h.FieldByName(u"NotForDebit"_s);
        notForDebit.setValue(!notForDebit.asBoolean());
    });
}

// --- the marketer's note made internal ------------------------------------------------------------

void TSendFrm::ConvertCardType3ToCardType2ActExecute()
{
    if (!hasNote())
        return;
    TTvADODataSet& h = HQry();
    TTvADODataSet& d = DQry();
    // Refused before anything is written.
    const int stored = h.FieldByName(u"CardType"_s).asInteger();
    // The type stored in the note decides, not the CardType of the window: 3 and 10 are accepted,
    // and the last step turns either of them into 1.
    if (stored != 3 && stored != 10)
        throw TDbError(LangText(1717));
    // A note that may not be reopened (printed, invoiced, cancelled) is converted as it stands,
    // closed; any other is reopened first.
    bool keepClosed = false;
    if (h.FieldByName(u"Closed"_s).asBoolean()) {
        if (mayReopen())
            saveHeaderInternally([](TTvADODataSet& note) { note.FieldByName(u"Closed"_s).setValue(false); });
        else
            keepClosed = true;
    }
    // For a note that stays closed the guard must be off during the whole conversion, since its
    // rows are edited below. An open or reopened note goes through the ordinary checks.
    InternalUpdate = keepClosed;
    const auto done = qScopeGuard([this] { InternalUpdate = false; });
    postPending(h);
    postPending(d);

    TTvADODataSet& products = *m_data.MarketersProductsQry;
    if (!products.Active())
        products.Open();
    if (!m_data.ClientsQry->Active())
        m_data.ClientsQry->Open();
    m_data.ClientsQry->Locate(u"UserSerial"_s, h.FieldByName(u"ClientCode"_s).value());
    // Gives 0 when the client is not in the list, and the product lookup then searches under
    // marketer 0. ClientsQry has to be open by now.
    const int marketer = clientMarketer();
    bool allTransmitted = true;
    bool allReceived = true;
    // Each line is saved as it is converted: a refusal leaves the ones before it converted.
    for (d.First(); !d.Eof(); d.Next()) {
        // The line's ExtProductCode is the marketer's own code. Together with the marketer it
        // finds the grower's product, and that product's UserSerial is what the line keeps as
        // MarketerProductCode from here on. One line without a match ends the conversion with an
        // error.
        const QVariant product = products.Lookup(u"MarketerProductCode;MarketerCode"_s,
                                                 QVariantList{d.FieldByName(u"ExtProductCode"_s).value(), marketer},
                                                 u"UserSerial"_s);
        if (product.isNull())
            throw TDbError(LangText(1713));
        const double pallets = RoundHalfEven(lineValue(u"PalletsNo"_s));
        const double hats = RoundHalfEven(lineValue(u"HatsNo"_s));
        d.Edit();
        setLineValue(u"MarketerProductCode"_s, product);
        setLineValue(u"PalletsNo"_s, pallets);
        setLineValue(u"HatsNo"_s, hats);
        d.Post();
        // One line with an empty Transmited or Recieved is enough to turn its flag off for the
        // whole note, which brings up the matching warning after the loop.
        allTransmitted = allTransmitted && !d.FieldByName(u"Transmited"_s).isNull();
        allReceived = allReceived && !d.FieldByName(u"Recieved"_s).isNull();
    }
    // The lines are already converted at this point; answering Cancel to either warning leaves the
    // header's CardType as it was.
    if (!allTransmitted && tell(mtWarning, LangText(1714), mbOK | mbCancel) != mrOk)
        return;
    if (!allReceived && tell(mtWarning, LangText(1715), mbOK | mbCancel) != mrOk)
        return;
    // The type is written last, after both warnings are accepted, and by the internal path so that
    // a note kept closed takes it as well.
    saveHeaderInternally([](TTvADODataSet& note) { note.FieldByName(u"CardType"_s).setValue(1); });
    tell(mtInformation, LangText(1716));
}

// --- copies and prices ----------------------------------------------------------------------------

void TSendFrm::SetCopiesActExecute()
{
    QInputDialog box(this);
    box.setObjectName(u"CopiesBox"_s);
    box.setWindowTitle(LangText(4070));
    box.setLabelText(LangText(4071));
    box.setTextValue(QString::number(Copies));
    if (questions().execDialog(box) != QDialog::Accepted)
        return;
    bool number = false;
    // Blanks around the number are dropped, so " 3 " gives 3, while "2.5" or an empty answer ends
    // in an error that quotes what was typed, and Copies keeps its value.
    const int copies = box.textValue().trimmed().toInt(&number);
    if (!number)
        throw TDbError(MessageText(6490).arg(box.textValue()));
    Copies = copies;
    // Kept for each user and card type: a window of type 3 writes Send3Copies, which the
    // constructor reads back the next time.
    RegWriteString(RegRoot::CurrentUser, userKey(userCode()), u"Send%1Copies"_s.arg(CardType), QString::number(Copies));
}

void TSendFrm::UpdatePricesActExecute()
{
    if (!hasNote())
        return;
    // A closed note stops here with an error, unless the window is of type 1 and a price column is
    // current in the grid, which the guard lets through.
    CheckNoteOpen(true, false);
    ScreenRegistry& registry = ScreenRegistry::instance();
    const QVariantMap document{{u"Source"_s, 2}, {u"QryType"_s, 1},
                               {u"Serial"_s, HQry().FieldByName(u"UserSerial"_s).asInteger()}};
    // The screen is known by its registered name alone, so the note travels in a map of named
    // values. The lines are read again after OK, to show what the screen wrote.
    auto* prices = qobject_cast<TTVBasicFrm*>(registry.create(kPricesScreen, connection(), document, this));
    if (prices && prices->ShowModal() == mrOk)
        loadLines();
}

// --- the pick activity behind the note ------------------------------------------------------------

TSendFrm::TNotePickFields TSendFrm::GetNotePickFields()
{
    const TField& pickDate = HQry().FieldByName(u"PickDate"_s);
    TTvADOStoredProc sp(connection(), u"SP502sDiaryPick_SendH;1"_s);
    sp.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    // An empty pick date is passed as null and not as a zero day, so the procedure can tell the
    // two apart.
    sp.addParam(u"@PPickDate"_s, ftDateTime, pdInput, pickDate.isNull() ? QVariant() : pickDate.value());
    sp.addParam(u"@PSendSerial"_s, ftInteger, pdInput, HQry().FieldByName(u"UserSerial"_s).asInteger());
    sp.addParam(u"@PFieldsCodeList"_s, ftString, pdOutput, {}, 8000);
    sp.addParam(u"@PFieldNoList"_s, ftString, pdOutput, {}, 8000);
    sp.addParam(u"@PTotDunams"_s, ftFloat, pdOutput);
    sp.ExecProc();
    return {sp.ParamByName(u"@PFieldsCodeList"_s).asString(), sp.ParamByName(u"@PFieldNoList"_s).asString(),
            sp.ParamByName(u"@PTotDunams"_s).asFloat()};
}

void TSendFrm::AddPickActivitylblClick()
{
    if (!hasNote())
        return;
    TTvADODataSet& d = DQry();
    // A line still being entered is posted first: the procedure gets just the note's key and reads
    // the lines from the database.
    if (d.Active() && d.State() == dsInsert)
        d.Post();
    if (!d.Active() || d.IsEmpty()) {
        tell(mtError, LangText(2043));
        return;
    }
    if (d.FieldByName(u"FieldCode"_s).asInteger() <= 0) {
        tell(mtError, LangText(2044));
        return;
    }
    const TNotePickFields plots = GetNotePickFields();
    // A note without a pick date is taken as picked today.
    const QDateTime picked = HQry().FieldByName(u"PickDate"_s).asDateTime();
    // A date at or before kDayZero counts as no date as well, so it also leads to today.
    const QDate day = HQry().FieldByName(u"PickDate"_s).isNull() || picked.date() <= kDayZero
        ? QDate::currentDate() : picked.date();
    // Without any plots there is nothing to fill in, so the work diary of that day is opened
    // instead of the editor.
    if (plots.FieldCodes.isEmpty()) {
        ShowWorkDiaryOf(connection(), day);
        return;
    }
    // An editor that is already open is used again; otherwise the registry supplies it by name.
    // The cast is unchecked and relies on that name being registered for this very class.
    auto* editor = DiaryWorkEditAddFrm ? DiaryWorkEditAddFrm
                                       : static_cast<TDiaryWorkEditAddFrm*>(
                                             ScreenRegistry::instance().single(u"TDiaryWorkEditAddFrm"_s, connection()));
    editor->show();
    editor->JvXPButton4Click();
    editor->edtDate()->setDate(day);
    EnsureRangeFrm();
    editor->SetPickFields(plots.FieldCodes, plots.FieldNos, plots.TotalDunams);
}

// --- packing items and box labels -----------------------------------------------------------------

void TSendFrm::lblPackClick()
{
    TTvADODataSet& d = DQry();
    // Posting first gives a new line its stored row, so that the packing items are opened for a
    // line that exists.
    postPending(d);
    if (!d.Active() || d.IsEmpty())
        return;
    auto* items = PackTreeFrm ? PackTreeFrm
                              : static_cast<TPackTreeFrm*>(ScreenRegistry::instance().single(u"TPackTreeFrm"_s, connection()));
    items->ShowForLine(d.FieldByName(u"UserSerial"_s).asInteger(), d.FieldByName(u"LuMarketerProduct"_s).asString());
}

void TSendFrm::fillStickersDialog(TGrowerStickersCreateFrm& dialog, const TDataSet& line)
{
    dialog.hide();
    dialog.MarketerCode = MarketerCode;
    dialog.ADate()->setDate(HQry().FieldByName(u"ADate"_s).asDateTime().date());
    const int plot = line.FieldByName(u"FieldCode"_s).asInteger();
    dialog.FieldCode = plot;
    // The line holds the plot's code while the dialog shows its number; a code missing from the
    // list leaves the box empty.
    dialog.edtField()->setText(m_data.FieldsQry->Lookup(u"Code"_s, plot, u"FieldNo"_s).toString());
    dialog.edtProduct()->setText(QString::number(line.FieldByName(u"ExtProductCode"_s).asInteger()));
    dialog.edtAmount()->setText(QString::number(line.FieldByName(u"Amount"_s).asFloat()));
}

std::unique_ptr<TGrowerStickersCreateFrm> TSendFrm::stickersDialog(bool allLines)
{
    // The window's own dialog: a label window the user has open is neither taken nor closed.
    auto dialog = std::make_unique<TGrowerStickersCreateFrm>(m_data, MarketerCode);
    // The order of the cases counts. Marketer 104 comes first, whatever UsesQuorvane says.
    // Marketer 115 with UsesQuorvane takes the second case for a single line and the last one for
    // all lines. A marketer that fits no case keeps what the dialog offers by itself.
    if (MarketerCode == 104) {
        dialog->offerStickers(TStickerChoice::Names, false);
    } else if (allLines ? MarketerCode == 111 || MarketerCode == 116 : UsesQuorvane) {
        // Every line's labels by name only; the current line's keeps the types too.
        dialog->offerStickers(allLines ? TStickerChoice::Names : TStickerChoice::NamesAndTypes, true);
    } else if (allLines && MarketerCode == 112) {
        dialog->offerStickers(TStickerChoice::TwoSizes);
    } else if (MarketerCode == 115) {
        dialog->offerStickers(TStickerChoice::NamesAndTypes);
    }
    return dialog;
}

void TSendFrm::PrintStickerslblClick()
{
    if (!hasNote())
        return;
    if (tell(mtConfirmation, LangText(1876), mbYes | mbNo) != mrYes)
        return;
    postPending(DQry());
    TDataSet lines;
    // The loop walks a read-only clone with a position of its own, so the current line in the grid
    // does not move.
    lines.Clone(DQry(), ltReadOnly);
    // One dialog prints every line, made for the first line that has labels.
    std::unique_ptr<TGrowerStickersCreateFrm> dialog;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        // A line needs both an amount and a plot to get labels. If no line has them, no dialog is
        // made and nothing is printed.
        if (lines.FieldByName(u"Amount"_s).asFloat() <= 0 || lines.FieldByName(u"FieldCode"_s).asInteger() <= 0)
            continue;
        // False for the first line that prints and true after it. With amounts 0, 5 and 7, all
        // with plots, the first line is skipped, the second makes the dialog and passes false, and
        // the third passes true.
        const bool further = dialog != nullptr;
        if (!further)
            dialog = stickersDialog(true);
        fillStickersDialog(*dialog, lines);
        dialog->printRunLine(further);
    }
}
