// The spray assistant on the demo grower's real local database: over the activity editor's spray,
// whose grids it fills from the ticked material and target pairs, and as the protocol browser of
// the main window; its groupings and widths kept for the user, its export, and the protocol
// printout with its logo fetched from a web server on 127.0.0.1.
//
// Plot 1 sprays under the grower's own tomato protocol (ten materials against nine targets):
// abamectin (1) against the spider mite (12) and the leafminer (4), here dosed at 0.5 percent of
// the water, and spinosad (5) against thrips (3) and the tomato leafminer (5), 40 per dunam.
#include "../activities/editorfixture.h"

#include "crop_records/protocols/gridfilterrow.h"
#include "crop_records/protocols/sprayasistfrm.h"
#include "crop_records/protocols/sprayprotocolrfrm.h"
#include "framework/forms/groupinggrid.h"
#include "framework/session/globals.h"
#include "framework/ui/lookupcombo.h"
#include "support/loopbackhttpserver.h"
#include "support/pdftext.h"
#include "support/sheetread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Runs the spray assistant in both its roles: opened from the editor's material column, where OK
// turns ticked pairs into spray and target rows, and opened as a browser, which leaves the editor
// alone. SetUp fixes the protocol, doses and products on which the expected amounts rest.
// askAssistant and openBrowser are the two ways in, and both end up in the one global
// SprayAsistFrm, so deferred deletes are flushed before the pointer is checked. Printouts fetch
// their logo from a local server into TmpFolder, which is redirected to a directory of the test.
class SprayAsistTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        admin(u"VornLocal_AddDemoProtocols;1"_s,
              [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
        tomatoes = scalar(u"SELECT min(Code) FROM MenagmentSystems WHERE UserCode = 5 AND MarketerCode = -999"_s).toInt();
        // The login read the protocols before these were added.
        data().ManagmentSystemsQry->Close();
        sql(u"UPDATE Fields SET MenagmentSystemCode = %1 WHERE UserCode = 5 AND FieldNo = '1'"_s.arg(tomatoes));
        // The update covers both targets of material 1, so ticking one of them or both leads to
        // the same percent dose.
        sql(u"UPDATE SprayMetirialsByProtocolNew SET UnitCode = 12, MaxAmountPerDunam = 0.5 "
            "WHERE MasterSerial = %1 AND SprayMetirialCode = 1"_s.arg(tomatoes));
        // The grower has both as products already: no question about adding them.
        sql(u"INSERT OR IGNORE INTO Products (UserCode, UserSerial, DepartmentCode, Name, FK) "
            "SELECT 5, 800 + Code, 1, Name, Code FROM SprayMetirials WHERE Code IN (1, 5)"_s);
        // TmpFolder is a global, so its old value is kept for TearDown to put back. Using a
        // subfolder of m_tmp lets the logo test also look for files written beside the folder.
        m_savedTmp = TmpFolder;
        TmpFolder = m_tmp.filePath(u"tmp"_s);
        QDir().mkpath(TmpFolder);
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also serves tests that closed their
        // screens. The screens go before the base TearDown, because the assistant may still be
        // bound to the editor's dataset.
        delete SprayProtocolRFrm;
        delete SprayAsistFrm;
        TmpFolder = m_savedTmp;
        EditorFixture::TearDown();
    }

    QString pestName(int code)
    {
        return scalar(u"SELECT Name FROM Pests WHERE Code = %1"_s.arg(code)).toString();
    }
    // The ticked pairs, "material:target", in the grid's order.
    static QString ticks(TSprayAsistFrm& assistant)
    {
        TDataSet& rows = *assistant.DS1();
        QStringList found;
        for (int i = 0; i < rows.RecordCount(); ++i) {
            // Field values are read by store row, so the i-th row of the current view is
            // translated first. The dataset's current row isn't moved by this.
            const int row = rows.storeRowAt(i);
            if (rows.FieldByName(u"DoSelect"_s).valueAtRow(row).toBool())
                found << rows.FieldByName(u"Code"_s).valueAtRow(row).toString() + u':'
                             + rows.FieldByName(u"PestCode"_s).valueAtRow(row).toString();
        }
        // Sorted as text, so the result doesn't depend on how the grid is ordered or grouped:
        // "1:12" comes before "1:4" because '1' is less than '4'.
        found.sort();
        return found.join(u',');
    }
    // Writes the editor's target rows in the same form and order as `ticks`, so both can be
    // compared with the same literal, such as "1:12,1:4,5:3".
    static QString pairs(TDataSet& rows)
    {
        QStringList found;
        for (int i = 0; i < rows.RecordCount(); ++i)
            found << rows.FieldByName(u"SprayMetirialCode"_s).valueAtRow(rows.storeRowAt(i)).toString() + u':'
                         + rows.FieldByName(u"PestCode"_s).valueAtRow(rows.storeRowAt(i)).toString();
        found.sort();
        return found.join(u',');
    }
    // The assistant the editor shows for the material column, handled by `act`, which closes it.
    void askAssistant(const std::function<void(TSprayAsistFrm&)>& act)
    {
        int shown = 0;
        // The handler captures the local `shown` and the parameter `act` by reference, so it must
        // be removed before this method returns.
        m_questions.dialogHandler = [&](QDialog& dialog) {
            ++shown;
            auto* assistant = dialog.findChild<TSprayAsistFrm*>();
            EXPECT_NE(assistant, nullptr) << qPrintable(dialog.objectName());
            if (assistant)
                act(*assistant);
            // `act` has already closed the dialog with OK or Cancel, so its own result is passed
            // on instead of a fixed one.
            return dialog.result();
        };
        auto* grid = control<QTableView>(u"DBGrid1"_s);
        // The double click acts on the current cell, so the first cell, in the material column, is
        // made current beforehand.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        runGuarded([this] { editor().DBGrid1DblClick(); });
        m_questions.dialogHandler = nullptr;
        // Closing only queues the assistant for deletion; without this SprayAsistFrm would still
        // be set in the check below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(SprayAsistFrm, nullptr);
    }
    // The assistant as the main window's command opens it, on the tomato protocol.
    TSprayAsistFrm& openBrowser()
    {
        auto* browser = qobject_cast<TSprayAsistFrm*>(
            ScreenRegistry::instance().single(u"TSprayAsistFrm"_s, *data().Conn1, {}, u"TSprayAsistFrm"_s));
        EXPECT_NE(browser, nullptr);
        // ViewOnly is set before bindQry1 is called, and the protocol is chosen last, when the
        // screen already has its own query to load the rows into. The picker and its label are
        // shown explicitly, since the assistant keeps the picker hidden when the editor opens it.
        browser->setProperty("ViewOnly", true);
        QMetaObject::invokeMethod(browser, "bindQry1");
        browser->Label2()->show();
        browser->CMBProtocols()->show();
        browser->show();
        browser->CMBProtocols()->setKeyValue(tomatoes);
        return *browser;
    }
    void closeBrowser()
    {
        // Goes through the normal close and then flushes the deferred delete, so that a following
        // openBrowser builds a new screen that has to read its settings back.
        SprayAsistFrm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(SprayAsistFrm, nullptr);
    }

    int tomatoes = 0;
    QTemporaryDir m_tmp;
    QString m_savedTmp;
};

TEST_F(SprayAsistTest, TheTicksBecomeTheSprayRowsWithTheirTargetsAndDosesAndComeBackTicked)
{
    // The amounts checked below follow from these figures: 2.5 dunams and 1000 of water.
    startSpray({u"1"_s}, 2.5, u"1000"_s);
    askAssistant([&](TSprayAsistFrm& assistant) {
        EXPECT_FALSE(assistant.ViewOnly);
        EXPECT_FALSE(assistant.CMBProtocols()->isVisible());
        // The assistant works directly on the editor's own dataset, so a filter or an edit it left
        // behind would show in the editor.
        EXPECT_EQ(assistant.DS1(), &editor().SprayMetirialsQry());
        EXPECT_TRUE(assistant.windowTitle().startsWith(LangText(1798) + u"  הפרוטוקול שלי - עגבניות  "_s + LangText(1799)));
        EXPECT_EQ(ticks(assistant), QString());
        assistant.SelectMaterialPest(1, 12);
        assistant.SelectMaterialPest(1, 4);
        // Space on a row ticks it.
        ASSERT_TRUE(assistant.DS1()->Locate(u"Code;PestCode"_s, QVariantList{5, 3}));
        QTest::keyClick(assistant.cxGrid1()->view(), Qt::Key_Space);
        assistant.btnOK()->click();
    });
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    TDataSet& rows = sprayRows();
    // Three ticked pairs make two rows, because the two targets of material 1 share one row and
    // are joined by a semicolon.
    ASSERT_EQ(rows.RecordCount(), 2);
    ASSERT_TRUE(rows.Locate(u"Code"_s, 1));
    EXPECT_EQ(rows.FieldByName(u"Aginst"_s).asString(), pestName(12) + u';' + pestName(4));
    // 0.5 percent of 1000 is 5, held as 5000 in unit 10. The percent is of the whole water, so the
    // 2.5 dunams don't enter into it.
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"Amount"_s).asFloat(), 5000);
    EXPECT_EQ(rows.FieldByName(u"InPercent"_s).asString(), u"0.5"_s);
    EXPECT_EQ(rows.FieldByName(u"UnitsCode"_s).asInteger(), 10);
    ASSERT_TRUE(rows.Locate(u"Code"_s, 5));
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"AmountPerDunam"_s).asFloat(), 40);
    // 40 per dunam over 2.5 dunams gives 100.
    EXPECT_DOUBLE_EQ(rows.FieldByName(u"Amount"_s).asFloat(), 100);
    EXPECT_EQ(rows.FieldByName(u"Aginst"_s).asString(), pestName(3));
    // The target grid keeps one row per pair, unlike the spray grid, which has one per material.
    EXPECT_EQ(pairs(editor().PestsPerSprayMetirialQry()), u"1:12,1:4,5:3"_s);

    // Opened again, it ticks exactly the entry's pairs; cleared, OK empties both grids.
    askAssistant([&](TSprayAsistFrm& assistant) {
        EXPECT_EQ(ticks(assistant), u"1:12,1:4,5:3"_s);
        // With the ticks cleared, OK has to remove the rows of the earlier hand-over, so it
        // replaces the entry's rows and doesn't just add to them.
        Q_EMIT assistant.lblClear()->linkActivated(u"#"_s);
        EXPECT_EQ(ticks(assistant), QString());
        assistant.btnOK()->click();
    });
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_TRUE(editor().PestsPerSprayMetirialQry().IsEmpty());
}

TEST_F(SprayAsistTest, AHandOverThatCannotBeWholeLeavesTheEditorsGridsAsTheyWere)
{
    startSpray({u"1"_s}, 2.5, u"1000"_s);
    // A successful hand-over comes first, so that the failing ones below have a known row to
    // spoil.
    askAssistant([](TSprayAsistFrm& assistant) {
        assistant.SelectMaterialPest(5, 3);
        assistant.btnOK()->click();
    });
    ASSERT_EQ(sprayRows().RecordCount(), 1);
    // Checks both grids, since a hand-over that stopped halfway could have changed only one.
    // First() is needed because the current row may have moved in the meantime.
    const auto unchanged = [this] {
        TDataSet& rows = sprayRows();
        ASSERT_EQ(rows.RecordCount(), 1);
        rows.First();
        EXPECT_EQ(rows.FieldByName(u"Code"_s).asInteger(), 5);
        EXPECT_DOUBLE_EQ(rows.FieldByName(u"Amount"_s).asFloat(), 100);
        EXPECT_EQ(rows.FieldByName(u"Aginst"_s).asString(), pestName(3));
        EXPECT_EQ(pairs(editor().PestsPerSprayMetirialQry()), u"5:3"_s);
    };

    struct Case {
        const char* name;
        QString water;
        std::function<void()> arrange;
        QString error;
    };
    const Case cases[] = {
        // A dose in percent of a water that is no number.
        {"water", u"abc"_s, [] {}, u"'abc' is not a valid floating point value"_s},
        // A material that is not a product yet, which the grower will not add.
        {"declined product", u"1000"_s,
         [this] {
             // With its product gone, material 1 makes OK ask about adding it, and the queued
             // answer declines. That is a choice and not a failure, so the case expects no error.
             sql(u"DELETE FROM Products WHERE UserCode = 5 AND FK = 1"_s);
             m_questions.answer(mrNo);
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit(u"Edit9"_s)->setText(c.water);
        c.arrange();
        // The water case leaves its error in the list, which would fail the declined case if it
        // stayed.
        m_questions.errors.clear();
        askAssistant([](TSprayAsistFrm& assistant) {
            // This tick joins 5:3, already ticked from the entry, so a partial hand-over would
            // show as an added, changed or lost row.
            assistant.SelectMaterialPest(1, 12);
            assistant.btnOK()->click();
        });
        if (c.error.isEmpty())
            EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        else
            EXPECT_TRUE(m_questions.errors.value(0).contains(c.error)) << qPrintable(m_questions.errors.join(u'\n'));
        unchanged();
    }
}

TEST_F(SprayAsistTest, TheBrowserHandsNothingOverAndGivesWayToTheEditorsAssistant)
{
    startSpray({u"1"_s}, 2.5, u"1000"_s);
    // Gives the editor one row, 5:3, whose survival shows later that the browser handed nothing
    // over.
    askAssistant([](TSprayAsistFrm& assistant) {
        assistant.SelectMaterialPest(5, 3);
        assistant.btnOK()->click();
    });

    TSprayAsistFrm& browser = openBrowser();
    EXPECT_EQ(browser.windowTitle(), LangText(1798));
    // In contrast to the editor's assistant, the browser reads into its own Qry1, so ticking here
    // doesn't touch the spray grid.
    EXPECT_EQ(browser.DS1(), &browser.Qry1());
    TTvADODataSet& rows = browser.Qry1();
    EXPECT_EQ(rows.RecordCount(), 10);
    EXPECT_EQ(browser.cxGrid1()->viewRowsInOrder().size(), size_t(10));
    ASSERT_TRUE(rows.Locate(u"Code;PestCode"_s, QVariantList{1, 12}));
    EXPECT_EQ(rows.FieldByName(u"LuCategory"_s).asString(), u"קוטלי אקריות"_s);
    EXPECT_EQ(rows.FieldByName(u"UnitsCode"_s).asInteger(), 10);
    EXPECT_EQ(browser.Remarks()->toPlainText(), u"לא לרסס בשעות החום"_s);
    // Even with each row selected, OK neither closes the browser nor changes the editor's one
    // spray row and one target row.
    Q_EMIT browser.lblSelectAll()->linkActivated(u"#"_s);
    browser.btnOK()->click();
    EXPECT_TRUE(browser.isVisible());
    EXPECT_EQ(sprayRows().RecordCount(), 1);
    EXPECT_EQ(pairs(editor().PestsPerSprayMetirialQry()), u"5:3"_s);

    // An older protocol has no materials per target.
    browser.CMBProtocols()->setKeyValue(1);
    EXPECT_TRUE(browser.cxGrid1()->viewRowsInOrder().empty());
    browser.CMBProtocols()->setKeyValue(tomatoes);

    // The editor's assistant opens anew in place of the browser, with no error; what is typed
    // in its search boxes narrows its rows and leaves with it.
    QPointer<TSprayAsistFrm> old = &browser;
    askAssistant([&](TSprayAsistFrm& assistant) {
        EXPECT_TRUE(old.isNull());
        EXPECT_FALSE(assistant.ViewOnly);
        EXPECT_EQ(ticks(assistant), u"5:3"_s);
        QLineEdit* target = assistant.filterRow()->editOf(u"LuPest"_s);
        ASSERT_NE(target, nullptr);
        target->setText(u"%מנהרות"_s);
        EXPECT_EQ(assistant.cxGrid1()->viewRowsInOrder().size(), size_t(1));
        assistant.btnCancel()->click();
    });
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    // The search boxes filter the dataset shared with the editor, so a filter left on would hide
    // spray rows there.
    EXPECT_FALSE(editor().SprayMetirialsQry().Filtered());
    EXPECT_EQ(sprayRows().RecordCount(), 1);
}

TEST_F(SprayAsistTest, TheFirstGroupingAndTheWidthsAreKeptForTheUser)
{
    TSprayAsistFrm& browser = openBrowser();
    browser.cxGrid1()->groupBy(u"LuCategory"_s);
    // Position 0 puts the target ahead of the category, so the grouping is now LuPest, then
    // LuCategory.
    browser.cxGrid1()->groupBy(u"LuPest"_s, 0);
    browser.cxGrid1()->view()->setColumnWidth(1, 233);
    closeBrowser();
    const QString key = TSprayAsistFrm::settingsKey(kUser);
    // Only the outermost grouping is kept: the target is stored with its level 0, while the
    // category gets -1, the value for not grouped, although it was the second level.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, u"Category"_s), u"-1"_s);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, key, u"Target"_s), u"0"_s);
    // One row per column under its index.
    QStringList stored;
    // ScrType holds the column's index here, 0 to 7, so the entry at position i of `stored` must
    // be the key of column i.
    for (int i = 0; i < 8; ++i)
        stored << scalar(u"SELECT FieldName FROM Screens WHERE UserCode = 5 AND ScreenName = 'SprayAsistFrm' "
                         "AND ScrType = %1"_s.arg(i)).toString();
    EXPECT_EQ(stored.value(1), TSprayAsistFrm::columnKey(1));
    EXPECT_EQ(stored.value(7), TSprayAsistFrm::columnKey(7));

    TSprayAsistFrm& again = openBrowser();
    EXPECT_EQ(again.cxGrid1()->groupFields(), QStringList{u"LuPest"_s});
    EXPECT_EQ(again.cxGrid1()->view()->columnWidth(1), 233);
    // The widths are read with 999 as ScrType, which lies outside the column indexes 0 to 7 used
    // for the stored rows.
    EXPECT_EQ(paramValue(lastCall(u"SP1050s_ScreensSizes;1"_s), u"@ScrType"_s).toInt(), 999);
}

TEST_F(SprayAsistTest, TheExportHoldsEveryRowInItsGroup)
{
    TSprayAsistFrm& browser = openBrowser();
    browser.cxGrid1()->groupBy(u"LuPest"_s);
    // The groups are collapsed on purpose: the export must hold the rows under them and not just
    // what the grid shows.
    browser.cxGrid1()->collapseAll();
    const QString file = m_tmp.filePath(u"assistant.xlsx"_s);
    m_questions.dialogHandler = [&](QDialog& dialog) {
        // The cast relies on the save dialog being the only dialog this export opens. The
        // suggested name is checked first, then replaced by a path inside the test's directory.
        auto& save = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(QFileInfo(save.selectedFiles().value(0)).fileName(), u"SprayAsistFrm.xlsx"_s);
        save.selectFile(file);
        dialog.accept();
        return save.result();
    };
    // Has to exist before the click, since it records the address the export opens when it is
    // done.
    RecordingOpener opener;
    browser.btnExport()->click();
    m_questions.dialogHandler = nullptr;
    const QMap<QString, SheetCell> cells = readSheetCells(file);
    // The material column: its title, then one cell per row of the grid.
    int materials = 0;
    // Cells are keyed by references such as "B2", so a leading B picks the material column. The
    // sum stays at 11 only if group captions don't land in that column.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        materials += it.key().startsWith(u'B') && !it.value().value.isEmpty();
    EXPECT_EQ(materials, 1 + 10);
    EXPECT_EQ(opener.opened.value(0), QUrl::fromLocalFile(file));
}

namespace {
QByteArray pngBytes()
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the picture never passes through a file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}
} // namespace

TEST_F(SprayAsistTest, TheProtocolPrintsEachTargetOnceWithTheLogoFetchedOnce)
{
    LoopbackHttpServer server;
    server.setAnswer({200, pngBytes(), "image/png"});
    sql(u"UPDATE MenagmentSystems SET LogoURL = '%1' WHERE Code = %2"_s.arg(server.url(u"/logos/owner.png"_s)).arg(tomatoes));
    TSprayAsistFrm& browser = openBrowser();

    QTemporaryDir pdfs;
    QStringList texts;
    // The report is examined and exported inside the handler, while the preview is open. The size
    // of `texts` numbers the output, so the two printouts go to 0.pdf and 1.pdf.
    m_questions.dialogHandler = [&](QDialog& dialog) {
        EXPECT_STREQ(dialog.metaObject()->className(), "QPrintPreviewDialog");
        EXPECT_NE(SprayProtocolRFrm, nullptr);
        if (!SprayProtocolRFrm)
            return int(QDialog::Rejected);
        EXPECT_FALSE(SprayProtocolRFrm->QRImage1->image.isNull());
        EXPECT_EQ(SprayProtocolRFrm->QR1.orientation, QPageLayout::Landscape);
        const QString path = pdfs.filePath(u"%1.pdf"_s.arg(texts.size()));
        EXPECT_TRUE(SprayProtocolRFrm->QR1.exportPdf(path));
        texts << compact(pdfPages(path).join(QString()));
        // Rejecting the preview ends it without printing anything.
        return int(QDialog::Rejected);
    };
    browser.btnPrint()->click();
    browser.btnPrint()->click();
    m_questions.dialogHandler = nullptr;
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    // The second printout must take the logo from the one file in TmpFolder, so two clicks make
    // one request.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(QDir(TmpFolder).entryList(QDir::Files).size(), 1);
    // The tomato leafminer stands against spinosad and chlorantraniliprole; the spider mite
    // against abamectin alone.
    for (int pest : {5, 12})
        EXPECT_EQ(texts[0].count(compact(pestName(pest))), 1) << pest;
    EXPECT_TRUE(texts[0].contains(compact(u"הפרוטוקול שלי - עגבניות"_s)));
    for (const QString& footer : {u"דף"_s, u"תאריך"_s})
        EXPECT_TRUE(texts[0].contains(footer)) << qPrintable(texts[0]);
}

TEST_F(SprayAsistTest, ALogoAddressOrAnswerThatIsRefusedStopsThePrintout)
{
    LoopbackHttpServer server;
    // The status is 200 and the address ends in .png, so only the content tells that this is no
    // picture.
    server.setAnswer({200, "<html>no picture</html>", "text/html"});
    struct Case {
        const char* name;
        QString url;
        int text;
        int requests;
    };
    // The first four addresses are refused with text 2702 before a request is made. The last two
    // reach the server once each: 2704 answers content that is no picture, 2703 a failed status.
    const Case cases[] = {
        {"another scheme", u"file:///etc/passwd.png"_s, 2702, 0},
        {"ftp", server.url(u"/owner.png"_s).replace(u"http:"_s, u"ftp:"_s), 2702, 0},
        {"a way up", server.url(u"/logos/../../owner.png"_s), 2702, 0},
        {"no picture's name", server.url(u"/logos/owner.cgi"_s), 2702, 0},
        {"no picture", server.url(u"/logos/owner.png"_s), 2704, 1},
        {"not found", server.url(u"/logos/missing.png"_s), 2703, 1},
    };
    TSprayAsistFrm& browser = openBrowser();
    int previews = 0;
    m_questions.dialogHandler = [&](QDialog&) {
        ++previews;
        return int(QDialog::Rejected);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new answer stays in force for later requests, so this case has to remain after the
        // one that needs status 200.
        if (QByteArray(c.name) == "not found")
            server.setAnswer({404, "missing", "text/plain"});
        server.requests.clear();
        m_questions.errors.clear();
        sql(u"UPDATE MenagmentSystems SET LogoURL = '%1' WHERE Code = %2"_s.arg(c.url).arg(tomatoes));
        browser.btnPrint()->click();
        // A report that was created and then given up may still await deletion, so this runs
        // before SprayProtocolRFrm is expected to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(previews, 0);
        EXPECT_EQ(SprayProtocolRFrm, nullptr);
        ASSERT_EQ(m_questions.errors.size(), 1);
        EXPECT_EQ(m_questions.errors[0], MessageText(c.text).arg(c.url));
        EXPECT_EQ(server.requests.size(), c.requests);
        // Nothing is kept, there or beside it.
        EXPECT_TRUE(QDir(TmpFolder).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::Files), QStringList());
    }
    m_questions.dialogHandler = nullptr;
}
