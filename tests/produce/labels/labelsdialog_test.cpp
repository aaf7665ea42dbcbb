// The label dialog as the main window opens it, its entries and the choices it keeps.
#include "labelsfixture.h"

#include "framework/forms/screenregistry.h"
#include "framework/session/settingskeys.h"
#include "framework/texts/langstrings.h"
#include "produce/register.h"
#include "shell/commands/commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class LabelsDialogTest : public LabelsTest {};

// Both commands are unavailable until the produce screens are registered. The general command then
// replaces an open dialog, while the second one reuses it for marketer 104.
TEST_F(LabelsDialogTest, TheMainWindowsCommandsOpenTheDialogSetUpForTheirMarketer)
{
    ScreenRegistry registry;
    QMainWindow window;
    TCommandTable& table = buildCommandTable(window, m_frm, registry);
    // Frees the table on every way out, a failed ASSERT included. Declared after the registry and
    // the window, the guard runs before either of them is destroyed.
    const auto deleteTable = qScopeGuard([&] { delete &table; });
    table.setConnection(data().Conn1);
    for (const QString& handler : {u"GrowersStickersGeneralActExecute"_s, u"kvrPrintClick"_s})
        EXPECT_FALSE(table.unavailableReason(handler).isEmpty()) << qPrintable(handler);
    registerProduceScreens(registry);
    for (const QString& handler : {u"GrowersStickersGeneralActExecute"_s, u"kvrPrintClick"_s})
        EXPECT_EQ(table.unavailableReason(handler), QString()) << qPrintable(handler);

    table.execute(u"GrowersStickersGeneralActExecute"_s);
    // A QPointer turns null when the dialog is destroyed, which is how its replacement is proved
    // below.
    QPointer<TGrowerStickersCreateFrm> general = GrowerStickersCreateFrm;
    ASSERT_FALSE(general.isNull());
    EXPECT_TRUE(general->isVisible());
    EXPECT_EQ(general->MarketerCode, 0);
    EXPECT_EQ(general->ADate()->date(), QDate::currentDate());
    EXPECT_EQ(general->cmbStickerType()->count(), 1);
    EXPECT_EQ(general->cmbStickerType()->currentText(), LangText(575));
    EXPECT_TRUE(general->cmbStickerType()->isEnabled());
    // The casts give the three edits one common type, which the braced list needs.
    for (QWidget* edit : {static_cast<QWidget*>(general->edtDailyCode()), static_cast<QWidget*>(general->edtGrowerNo()),
                          static_cast<QWidget*>(general->edtGrowerName())})
        EXPECT_TRUE(edit->isEnabled()) << qPrintable(edit->objectName());
    EXPECT_EQ(general->edtGrowerNo()->text(), u"5"_s);   // the day's label data, read as the date was set
    EXPECT_TRUE(general->edtClient()->isVisible());
    EXPECT_FALSE(general->cmbSelectSticker()->isVisible());

    table.execute(u"GrowersStickersGeneralActExecute"_s);   // always a fresh dialog
    // No event loop runs here, so the old dialog's deferred deletion has to be delivered by hand
    // before the pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(GrowerStickersCreateFrm, nullptr);
    EXPECT_TRUE(general.isNull());

    table.execute(u"kvrPrintClick"_s);   // the open dialog, now for KVR
    TGrowerStickersCreateFrm& kvr = *GrowerStickersCreateFrm;
    EXPECT_EQ(kvr.MarketerCode, 104);
    EXPECT_FALSE(kvr.cmbStickerType()->isVisible());
    EXPECT_TRUE(kvr.cmbSelectSticker()->isVisible());
    EXPECT_FALSE(kvr.edtClient()->isVisible());
    EXPECT_TRUE(kvr.PrintersCombo()->isVisible());
    EXPECT_EQ(kvr.cmbSelectSticker()->count(), 11);
    EXPECT_EQ(kvr.SelectedSticker(), 1040);
    // The names must have been asked for again with the new marketer, not kept from the general
    // dialog.
    EXPECT_EQ(paramValue(lastCall(u"SP83s_StickersNames;1"_s), u"@PMarketer"_s).toInt(), 104);
}

TEST_F(LabelsDialogTest, TheDaysGrowerAndCodeShowAndTheLayoutFollowsTheProduct)
{
    TGrowerStickersCreateFrm& frm = dialog(104, 5105, u"2"_s, u"1"_s);
    EXPECT_EQ(frm.edtGrowerNo()->text(), u"5"_s);
    EXPECT_EQ(frm.edtGrowerName()->text(), u"משק גדעון"_s);
    EXPECT_EQ(frm.edtDailyCode()->text(), u"6064"_s);
    // One day on gives 6065; two days back from there give 6063, so the code moves with the date
    // in both directions.
    frm.SpeedButton1()->click();
    EXPECT_EQ(frm.ADate()->date(), kDay.addDays(1));
    EXPECT_EQ(frm.edtDailyCode()->text(), u"6065"_s);
    frm.SpeedButton2()->click();
    frm.SpeedButton2()->click();
    EXPECT_EQ(frm.edtDailyCode()->text(), u"6063"_s);

    frm.cmbSelectSticker()->setVisible(true);
    // The query holds one marketer's stickers, so it is opened before the cases and reopened
    // whenever the marketer changes.
    frm.StickersNamesQry().Open();
    struct Case {
        int marketer;
        int product;
        QString name;
        int sticker;
    };
    // Product 4242 has no name, so the label is emptied and the sticker falls back to 1040. The
    // cases are grouped by marketer, so the query is reopened once.
    const Case cases[] = {
        {104, 5105, u"פלפל שלושה צבעים 5 ק\"ג"_s, 1047},
        {104, 5102, u"אבוקדו האס 10 ק\"ג"_s, 1040},   // no layout of its own: KVR's box label
        {104, 4242, u""_s, 1040},
        {111, 1101, u"פלפל אדום 5 ק\"ג"_s, 1110},
        {111, 1102, u"פלפל צהוב 5 ק\"ג"_s, 1112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        if (frm.MarketerCode != c.marketer) {
            frm.MarketerCode = c.marketer;
            frm.StickersNamesQry().Close();
            frm.StickersNamesQry().Open();
        }
        // QLineEdit signals only a real change of text. The first case repeats the product the
        // dialog already holds, so without the clearing its lookup would not run again.
        frm.edtProduct()->clear();
        frm.edtProduct()->setText(QString::number(c.product));
        EXPECT_EQ(frm.lblProduct()->text(), c.name);
        EXPECT_EQ(frm.SelectedSticker(), c.sticker);
    }
    // The lookup follows the marketer set on the open dialog, not the one it was created for.
    EXPECT_EQ(paramValue(lastCall(u"SP83s_ExtMarketerProducts;1"_s), u"@PMarketer"_s).toInt(), 111);
}

// The settings are read directly after the first dialog is gone, then through a second dialog, and
// last with the stored printer missing.
TEST_F(LabelsDialogTest, TheChoicesAreKeptInTheSettings)
{
    const auto stored = [](const QString& name) { return RegReadString(RegRoot::CurrentUser, kVornKey, name); };
    {
        TGrowerStickersCreateFrm& frm = dialog(0, 1, u"2"_s, u"1"_s);
        EXPECT_EQ(frm.PrintersCombo()->currentText(), u"Zebra-ZD420"_s);   // none stored: the first
        frm.PrintersCombo()->setCurrentText(u"Office-LaserJet"_s);
        frm.cbSendZPL()->click();
        // Two clicks bring the box back to where it began, showing that switching off is written
        // as "0" too.
        frm.cbSelfD()->click();
        frm.cbSelfD()->click();
        frm.edtDeviation()->setText(u"-12"_s);
        delete &frm;
    }
    EXPECT_EQ(stored(u"BarCodePrinter1"_s), u"Office-LaserJet"_s);
    EXPECT_EQ(stored(u"SendAsZPL"_s), u"1"_s);
    EXPECT_EQ(stored(u"SelfD"_s), u"0"_s);
    EXPECT_EQ(stored(u"BarCodeXDeviation"_s), u"-12"_s);
    {
        // Created directly, not through dialog(), which would set the printer and the deviation
        // itself and hide what was read from the settings.
        auto* frm = TGrowerStickersCreateFrm::CreateForMarketer(data(), nullptr, 0);
        EXPECT_EQ(frm->PrintersCombo()->currentText(), u"Office-LaserJet"_s);
        EXPECT_TRUE(frm->cbSendZPL()->isChecked());
        EXPECT_FALSE(frm->cbSelfD()->isChecked());
        EXPECT_FALSE(frm->cbSendESim()->isChecked());
        EXPECT_EQ(frm->edtDeviation()->text(), u"-12"_s);
        delete frm;
    }
    m_printers.printers = {u"Zebra-ZD420"_s};   // the stored printer is gone
    auto* frm = TGrowerStickersCreateFrm::CreateForMarketer(data(), nullptr, 0);
    // A stored printer that no longer exists leaves the box without a choice instead of falling
    // back to the first one.
    EXPECT_EQ(frm->PrintersCombo()->currentIndex(), -1);
    EXPECT_EQ(stored(u"BarCodePrinter1"_s), u"Office-LaserJet"_s);   // opening changes nothing
    delete frm;
}

TEST_F(LabelsDialogTest, CancelStopsARunningPrintElseClosesTheDialog)
{
    QPointer<TGrowerStickersCreateFrm> frm = &dialog(0, 1, u"2"_s, u"1"_s);
    frm->show();
    // Set by hand in place of a real print. The first click only clears the flag; the second finds
    // it clear and closes.
    frm->Busy = true;
    frm->JvXPButton2()->click();
    EXPECT_FALSE(frm->Busy);
    EXPECT_TRUE(frm->isVisible());
    frm->JvXPButton2()->click();
    // Closing deletes the dialog later, so the event is delivered here before the pointers are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
    EXPECT_EQ(GrowerStickersCreateFrm, nullptr);
}
