// The stock in the grower's warehouses at Ivoleno: one refresh of the buffer and one reading per
// warehouse chosen, a refused refresh told with the buffer shown anyway, and the printed list.
#include "../forecast/forecastfixture.h"

#include "produce/pallets/warhsinventoryviewfrm.h"

#include "framework/texts/langstrings.h"
#include "framework/ui/lookupcombo.h"
#include "support/pdftext.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// Opens the stock window through its table action and checks what it asked for, showed and
// printed. The set-up plants stock for two warehouses, `open()` returns the visible window, and
// the two static or const readers turn its state into plain lists. `steps()` reads the shared
// `m_timeline`, so a test clears that before each choice it wants to judge alone. `pallets()`
// reads the rows the window holds at that moment.
class WarhsInventoryViewFrmTest : public ForecastTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below go into the database it prepares.
        // Pallet 9999 lies in warehouse 41 but under user 6, so a read that ignored the account
        // would show it beside 3001 and 3002.
        ForecastTest::SetUp();
        // Ivoleno's two warehouses, beside the demo's KVR branches, with their stock.
        sql(uR"sql(
INSERT INTO Marketers (Code, Name, EngName, Quorvane) VALUES (114, 'איבולנו', 'Ivoleno', 1);
INSERT INTO Clients (UserCode, UserSerial, Name, MarketerCode) VALUES (5, 40, 'איבולנו', 114);
INSERT INTO ClientsD (UserCode, ClientCode, Code, Name, IsSendToWH) VALUES
    (5, 40, 41, 'א - קריית גת', 1), (5, 40, 42, 'ב - נתיבות', 1);
INSERT INTO QuorvaneInventory (UserCode, MarketerCode, WARHS, ACTNAME, PART, PARTDES, QUANT) VALUES
    (5, 114, 41, '3001', 7002, 'אבוקדו האס', 80), (5, 114, 41, '3002', 7003, 'מנגו קית', 200),
    (5, 114, 42, '3010', 7001, 'עגבניות שרי', 120), (6, 114, 41, '9999', 1, 'של אחר', 1);
)sql"_s);
    }
    TWarhsInventoryViewFrm& open()
    {
        m_table->execute(u"WarhsInventoryViewActExecute"_s);
        // The action hands nothing back, so the window is searched for among the visible top-level
        // widgets. Finding none throws, so a caller never gets a dangling or null form.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* frm = qobject_cast<TWarhsInventoryViewFrm*>(w); frm && frm->isVisible())
                return *frm;
        throw std::runtime_error("no stock window");
    }
    QStringList steps() const
    {
        QStringList seen;
        // Keeps just the refresh and the buffer read, in the order they happened, so one
        // comparison proves both their order and that neither ran twice.
        for (const QString& step : m_timeline)
            if (step == u"soap Quorvane_GetInventory"_s || step.startsWith(u"Send_QuorvaneInventoryView"_s))
                seen << step;
        return seen;
    }
    static QStringList pallets(TWarhsInventoryViewFrm& frm)
    {
        QStringList shown;
        TTvADODataSet& rows = frm.Qry1();
        for (int i = 0; i < rows.RecordCount(); ++i)
            shown << rows.FieldByName(u"ACTNAME"_s).valueAtRow(rows.storeRowAt(i)).toString();
        return shown;
    }
};
} // namespace

TEST_F(WarhsInventoryViewFrmTest, EachWarehouseChosenRefreshesItsStockOnceThenReadsIt)
{
    const QStringList once{u"soap Quorvane_GetInventory"_s, u"Send_QuorvaneInventoryView;1"_s};
    TWarhsInventoryViewFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), LangText(4725));
    // Opening already counts as choosing the first warehouse: one refresh, then one read.
    EXPECT_EQ(steps(), once);
    TLookupCombo& warehouses = *frm.cmbWarhs();
    // Fatal, since index 1 is chosen further down.
    ASSERT_EQ(warehouses.count(), 2);   // only Ivoleno's
    EXPECT_EQ(warehouses.currentText(), u"א - קריית גת"_s);
    EXPECT_EQ(pallets(frm), (QStringList{u"3001"_s, u"3002"_s}));

    m_timeline.clear();
    warehouses.setCurrentIndex(1);
    EXPECT_EQ(steps(), once);
    EXPECT_EQ(pallets(frm), QStringList{u"3010"_s});

    // Refused: told, and the buffer is read as the server holds it.
    m_timeline.clear();
    answer("Quorvane_GetInventory", false, "המחסן אינו זמין");
    // The combo stands at 1 by now, so going back to 0 is a real change and starts another
    // refresh.
    warehouses.setCurrentIndex(0);
    EXPECT_EQ(steps(), once);
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked.first().text, u"המחסן אינו זמין"_s);
    EXPECT_EQ(pallets(frm), (QStringList{u"3001"_s, u"3002"_s}));

    QByteArrayList asked;
    for (const QByteArray& body : requestsOf("Quorvane_GetInventory"))
        asked << member(body, "MarketerCode") + '/' + member(body, "WARHS") + '/' + member(body, "Lang");
    // Opening, the second warehouse, then the refused return to the first: the refused request was
    // sent too, so it is the third entry.
    EXPECT_EQ(asked, (QByteArrayList{"114/41/1", "114/42/1", "114/41/1"}));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << m_questions.errors.join(u'\n').toStdString();
}

TEST_F(WarhsInventoryViewFrmTest, TheListPrintsOnA4PortraitAsTheViewShowsIt)
{
    TWarhsInventoryViewFrm& frm = open();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"stock.pdf"_s);
    QPageLayout page;
    // Set before the click, because the preview is answered while the click is still being
    // handled.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        QPrinter& printer = *preview->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Emitted by hand so that the form draws its list into the PDF, the printer having been
        // switched to a file just above.
        Q_EMIT preview->paintRequested(&printer);
        // Copied out because the printer belongs to the preview, while the checks run after the
        // dialog has ended.
        page = printer.pageLayout();
        return int(QDialog::Accepted);
    };
    frm.PrintBtn()->click();
    EXPECT_TRUE(page.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(page.orientation(), QPageLayout::Portrait);
    const QString text = compact(pdfPages(pdf).value(0));
    // The headings are written without spaces to match the compacted page text.
    for (const QString& part : {u"מספרמשטח"_s, u"קודמוצר"_s, u"כמות"_s, u"3001"_s, u"7003"_s, u"200"_s})
        EXPECT_TRUE(text.contains(part)) << qPrintable(part) << "\n" << qPrintable(text);
    // The hidden columns stay off the page.
    EXPECT_FALSE(text.contains(u"114"_s)) << qPrintable(text);
}
