// The settings form's export tab with the finance screens in the program: its texts and buttons,
// the run onto the chosen volume, the printed confirmation and the summary by document type.
#include "taxexportfixture.h"

#include "shell/options/optionsfrm.h"
#include "staff_finance/taxexport/exportdatarfrm.h"
#include "staff_finance/taxexport/itconfirmdatafrm.h"
#include "support/pdftext.h"

#include "framework/forms/screenregistry.h"
#include "framework/session/settingskeys.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

// Opens the real settings form and works its export tab by control name: it runs an export, shows
// the summary and prints the confirmation. Dialogs do not wait for a user, because m_questions
// records the messages and its dialogHandler answers the others. The form is created at the first
// options() or control() call, so settings, language and registered screens must be in place by
// then. Teardown removes the summary and the form before the base fixture goes.
class ExportTabTest : public TaxExportTest {
protected:
    void SetUp() override
    {
        TaxExportTest::SetUp();
        registerStaffFinanceScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        // The summary form is reached through a global pointer and may never have been opened;
        // deleting null does nothing.
        delete ITConfirmDataFrm;
        m_options.reset();
        // Objects released by deleteLater() are destroyed only when their event is delivered, and
        // no event loop runs here. Delivering the events now destroys them while the base fixture
        // still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TaxExportTest::TearDown();
    }

    TOptionsFrm& options()
    {
        // Created once per test and then reused, so successive control() calls act on the same
        // form.
        if (!m_options) {
            m_options = std::make_unique<TOptionsFrm>(*data().Conn1);
            m_options->show();
        }
        return *m_options;
    }
    // Finds a control by its object name and type. A wrong name or type throws with the name in
    // the message, instead of leaving a null pointer to dereference.
    template <typename W>
    W& control(const char* name)
    {
        auto* w = options().findChild<W*>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(name);
        return *w;
    }
    // The confirmation's preview, saved as a PDF: its page's text.
    QString printConfirmation()
    {
        const QString path = m_mount.filePath(u"confirmation.pdf"_s);
        bool printed = false;
        // Takes the place of the user at the preview. The report is reached through the dialog's
        // parent, and printed becomes true only if that parent is the report form and the PDF was
        // written.
        m_questions.dialogHandler = [&](QDialog& dialog) {
            auto* holder = qobject_cast<TExportDataRFrm*>(dialog.parentWidget());
            printed = holder && holder->QR1.exportPdf(path);
            return int(QDialog::Accepted);
        };
        // click() returns after the slot has run, dialog included, so printed has its final value
        // on the next line.
        control<QPushButton>("JvXPButton2").click();
        EXPECT_TRUE(printed);
        const QStringList pages = printed ? pdfPages(path) : QStringList();
        // value(0) gives an empty text when nothing was printed, so a failure shows in the
        // expectations rather than as an index out of range.
        return pages.value(0);
    }

    std::unique_ptr<TOptionsFrm> m_options;
};

TEST_F(ExportTabTest, TheTabRunsTheExportOntoTheChosenVolume)
{
    addBooks();
    // Written before the form is created; the text comes back below as "@PPropt" of the INI build.
    RegWriteString(RegRoot::CurrentUser, kExportDataKey, u"FilesDir"_s, u"DATA"_s);
    TOptionsFrm& frm = options();
    QTabWidget& pages = *frm.PageControl1();
    const int tab = pages.indexOf(&control<QWidget>("TabExportData"));
    EXPECT_TRUE(pages.isTabVisible(tab));
    EXPECT_EQ(pages.tabText(tab), u"ממשק פתוח"_s);
    const std::pair<const char*, QString> labels[] = {{"lblExportTitle", u"יצירת קבצים במבנה  אחיד למס הכנסה"_s},
                                                      {"lblSelectDrive", u"מחיצת קבצים:"_s},
                                                      {"lblFromDate", u"מתאריך"_s}, {"lblToDate", u"עד תאריך"_s}};
    for (const auto& [name, text] : labels)
        EXPECT_EQ(control<QLabel>(name).text(), text) << name;
    const std::pair<const char*, QString> buttons[] = {{"JvXPButton1", u"ביצוע"_s},
                                                       {"JvXPButton2", u"ממשק פתוח - דווח"_s},
                                                       {"btnITConfirmData", u"הצג סיכום לפי סוגי תעודות"_s}};
    for (const auto& [name, text] : buttons) {
        // Fetched as QPushButton, so a control of another type under this name would throw in
        // control().
        const QPushButton& b = control<QPushButton>(name);
        EXPECT_EQ(b.text(), text) << name;
        EXPECT_TRUE(b.isEnabled()) << name;
        EXPECT_TRUE(b.toolTip().isEmpty()) << name;
    }
    EXPECT_EQ(control<QDateEdit>("FromDate").date(), QDate::currentDate());

    QComboBox& volume = control<QComboBox>("SelectDrive");
    // The test's temporary directory is added as if it were a volume, and then chosen, so the
    // export writes there.
    volume.addItem(m_mount.path());
    volume.setCurrentIndex(volume.count() - 1);
    control<QDateEdit>("FromDate").setDate(QDate(2019, 5, 1));
    control<QDateEdit>("ToDate").setDate(QDate(2019, 5, 31));
    control<QPushButton>("JvXPButton1").click();

    ASSERT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
    EXPECT_EQ(m_questions.asked.value(0).text, u"קבצים במבנה אחיד נוצרו בהצלחה"_s);
    // The form runs on the real clock, unlike request() with its fixed time. The year in the
    // folder name is therefore taken from today, and the run's own folder is found by listing
    // instead of by name.
    const QDir year(m_mount.filePath(u"OPENFRMT/12345678."_s + QDate::currentDate().toString(u"yy"_s)));
    const QStringList runs = year.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Asserted, not just expected, because runs[0] is read next.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(QDir(year.filePath(runs[0])).entryList(QDir::Files), (QStringList{u"BKMVDATA.txt"_s, u"INI.txt"_s}));
    EXPECT_EQ(paramValue(lastCall(u"SP_IncomeTax_INI_New;1"_s), u"@PPropt"_s).toString(), u"DATA"_s);
    EXPECT_EQ(paramValue(lastCall(u"SP_IncomeTax_BKMVDATA_New;1"_s), u"@PFromDate"_s).toDateTime().date(),
              QDate(2019, 5, 1));
}

TEST_F(ExportTabTest, TheSummaryIsReadAgainAtEachPressAndPrintsLandscape)
{
    addBooks();
    control<QPushButton>("btnITConfirmData").click();
    ASSERT_TRUE(ITConfirmDataFrm);
    // Kept as a reference so that the second press can be shown to reuse this very form.
    TITConfirmDataFrm& summary = *ITConfirmDataFrm;
    EXPECT_TRUE(summary.isVisible());
    EXPECT_EQ(summary.windowTitle(), u"סיכום לפי סוגי תעודות"_s);
    QStringList titles;
    for (const char* field : {"RecordCode", "RecordDes", "RecNo", "RecSum"})
        titles << summary.Qry1().FieldByName(QString::fromLatin1(field)).displayLabel();
    EXPECT_EQ(titles, (QStringList{u"מספר המסמך"_s, u"סוג המסמך"_s, u"סה\"כ כמותי"_s, u"סה\"כ כספי (בש\"ח)"_s}));
    EXPECT_EQ(summary.DGridDBTableView1()->header()->defaultAlignment(), Qt::AlignCenter);
    // Moves the summary's cursor to the document type and returns its count and sum.
    const auto row = [&](int type) {
        EXPECT_TRUE(summary.Qry1().Locate(u"RecordCode"_s, type));
        return std::pair{summary.Qry1().FieldByName(u"RecNo"_s).asInteger(),
                         summary.Qry1().FieldByName(u"RecSum"_s).asFloat()};
    };
    EXPECT_EQ(row(305), (std::pair{0, 0.0}));   // before any export, every type with nothing

    runExport(request());
    control<QPushButton>("btnITConfirmData").click();
    // The same form with new figures: the press read the data again instead of opening a second
    // summary.
    EXPECT_EQ(ITConfirmDataFrm, &summary);
    // The invoice: 1000.50 of goods less 30.25 and 20 is 950.25. The receipt in the next row is
    // that less the 12.50 withheld, 937.75.
    EXPECT_EQ(row(305), (std::pair{1, 950.25}));
    EXPECT_EQ(row(400), (std::pair{1, 937.75}));
    EXPECT_EQ(row(200), (std::pair{0, 0.0}));
    // One reading per press, two in all.
    EXPECT_EQ(callsOf(u"SP_IncomeTax_RecordsDataR_Select;1"_s).size(), 2);

    // Stays empty if no print preview comes up, which the assertion below tells apart from a wrong
    // layout.
    std::optional<QPageLayout> printed;
    m_questions.dialogHandler = [&](QDialog& dialog) {
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog))
            printed = preview->printer()->pageLayout();
        // Rejecting closes the preview; the layout has been copied from its printer by then.
        return int(QDialog::Rejected);
    };
    summary.PrintBtn()->click();
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printed->pageSize().id(), QPageSize::Letter);
}

TEST_F(ExportTabTest, TheConfirmationPrintsItsFixedTextsBeforeAndAfterARun)
{
    // Written without blanks, to be compared with text that went through compact(); the spacing of
    // text taken from a PDF cannot be relied on.
    const QStringList fixed{u"הפקתקבציםבמבנהאחידעבור:"_s, u"מספרעוסקמורשה:"_s, u"שםביתהעסק:"_s, u"מתאריך:"_s,
                            u"עדתאריך:"_s, u"הנתוניםנשמרובנתיב:"_s, u"ביצועממשקפתוחהסתייםבהצלחה"_s,
                            u"בתוכנהרבשנתית"_s, u"פירוטסךסוגיהרשומותשנוצרובקובץ"_s, u"BKMVDATA.TXT"_s,
                            u"קודרשומה"_s, u"תיאוררשומה"_s, u"סךרשומות"_s, u"הנתוניםהופקובאמצעותתוכנת:"_s,
                            u"טברניל-הוורן"_s, u"מספרתעודתהרישום:"_s, u"בתאריך:"_s, u"בשעה:"_s};
    // Printed before any run, so the captions must stand without data behind them, and no record
    // code may appear.
    const QString before = compact(printConfirmation());
    for (const QString& text : fixed)
        EXPECT_TRUE(before.contains(text)) << qPrintable(text);
    EXPECT_TRUE(before.contains(u"123456789"_s));   // the business is the user's even then
    EXPECT_FALSE(before.contains(u"C100"_s));

    addBooks();
    runExport(request());
    const QString after = compact(printConfirmation());
    for (const QString& text : fixed)
        EXPECT_TRUE(after.contains(text)) << qPrintable(text);
    for (const QString& value : {u"משקגדעון"_s, u"01/05/2019"_s, u"31/05/2019"_s, u"OPENFRMT/12345678.24/03150905"_s,
                                 u"15/03/24"_s, u"09:05"_s, u"כותרתמסמך"_s, u"רשומתסיום"_s})
        EXPECT_TRUE(after.contains(value)) << qPrintable(value);
    // Printed once more and kept uncompacted here, because the line breaks are needed: a code and
    // its count must stand on the same line. The two C100 are the invoice and the receipt, the two
    // B110 the client and the supplier.
    const QString page = printConfirmation();
    for (const auto& [code, count] : {std::pair{u"C100"_s, u"2"_s}, {u"B110"_s, u"2"_s}, {u"Z900"_s, u"1"_s}}) {
        bool found = false;
        for (const QString& line : page.split(u'\n'))
            found = found || (compact(line).contains(code) && compact(line).contains(count));
        EXPECT_TRUE(found) << qPrintable(code);
    }
}

TEST_F(ExportTabTest, TheEnglishConfirmationReadsFromTheLeft)
{
    // Set before the first control() call, so that the form and its report are created in English
    // and from left to right.
    Lang = 2;
    IsRightToLeft = false;
    // Each caption stands at the line's start with its value after it, its colon at its end.
    bool found = false;
    for (const QString& line : printConfirmation().split(u'\n')) {
        const QString text = line.simplified();
        if (text.contains(u"VAT number"_s)) {
            found = true;
            EXPECT_TRUE(text.startsWith(u"VAT number: 123456789"_s)) << qPrintable(line);
            // The caption begins in the left half of the raw line, blanks included.
            EXPECT_TRUE(line.indexOf(u"VAT"_s) < line.size() / 2) << qPrintable(line);
        }
    }
    // Without this the test would pass when no line held the caption at all.
    EXPECT_TRUE(found);
}
