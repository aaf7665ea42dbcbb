// Printing a delivery note from its window on the demo account's week of notes: the original of
// a closed note once, straight to the chosen printer with its copies, and every other print a
// preview as a copy or a draft; which of the five forms prints a note; and what the forms show,
// read back from their PDF.
#include "sendfixture.h"

#include "produce/delivery/print/sendrbasefrm.h"
#include "support/pageprintcapture.h"
#include "support/pdftext.h"

#include "framework/pickers/rangefrm.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QToolButton>

namespace {
// Demo notes: 1 a closed marketing note to KVR six days ago, 2 a closed one to the market stall
// five days ago, 4 an open one to KVR today and 5 to the stall, 6 closed flowers, 7 open ones,
// 8 a closed note to KVR two days ago, 10 to the packhouse yesterday, 12 pallets to stock
// yesterday, 13 today's transfer between KVR's warehouses.
struct DemoNote {
    int window;     // the card type of the window it is listed in
    int daysAgo;
};
// A note without a case of its own, 4 and 5 among them, counts as listed in window 1 today. The
// age is a positive number of days that openOn takes off today, so demo(8), {3, 2}, opens window 3
// on the day before yesterday.
DemoNote demo(int k)
{
    switch (k) {
    case 1: return {1, 6};
    case 2: return {1, 5};
    case 6: return {2, 4};
    case 7: return {2, 0};
    case 8: return {3, 2};
    case 10: return {4, 1};
    case 12: return {10, 1};
    case 13: return {11, 0};
    default: return {1, 0};
    }
}

// The pictures of a PDF, as "width x height" in pixels.
QStringList pdfImages(const QString& path)
{
    // Needs the pdfimages tool on the path. A tool that doesn't start or takes more than 30
    // seconds is recorded as a failure, and what output there is still gets parsed; no output
    // gives an empty list.
    QProcess process;
    process.start(u"pdfimages"_s, {u"-list"_s, path});
    EXPECT_TRUE(process.waitForFinished(30000));
    QStringList sizes;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    // The listing opens with two heading lines, the column names and a rule. With fewer lines than
    // that, mid(2) is empty and the loop doesn't run.
    for (const QString& line : lines.mid(2)) {
        const QStringList words = line.simplified().split(u' ');
        // The columns are page, number, type, width and height, so a row "1 0 image 37 23" gives
        // "37x23". The type check leaves out a picture's transparency mask, which is listed as a
        // row of its own, and the size check drops the empty last line.
        if (words.size() > 4 && words[2] == u"image"_s)
            sizes << words[3] + u'x' + words[4];
    }
    return sizes;
}
} // namespace

// Each test prints by clicking the window's own button and looks at what was left behind. print()
// clears the records of the last print and clicks; while the click runs, answerDialog meets every
// dialog that comes up, notes what it offered and answers it from m_choice and m_printer. When
// print() returns, the tests compare these notes with the procedures called, the jobs the capture
// took and the rows stored.
class SendPrintTest : public SendTest {
protected:
    void SetUp() override
    {
        SendTest::SetUp();
        // The default printer has to differ from m_printer. If both were the same, a print that
        // ignored the printer chosen in the dialog would still pass.
        m_printers.printers = {u"Office"_s, u"Packhouse"_s};
        m_printers.defaultPrinter = u"Office"_s;
        m_questions.dialogHandler = [this](QDialog& dialog) { return answerDialog(dialog); };
    }

    void setting(const QString& name, const QString& value)
    {
        RegWriteString(RegRoot::CurrentUser, userKey(kUser), name, value);
    }
    void updateNote(int k, const QString& assignments)
    {
        // The assignments go into the statement as they stand, so text values bring their own
        // quotes. They must hold no % marker, because the second arg would fill that one in place
        // of the serial.
        sql(u"UPDATE SendH SET %1 WHERE UserCode = 5 AND UserSerial = %2"_s.arg(assignments).arg(k));
    }
    void updateProfile(const QString& assignments)
    {
        // The program keeps the profile in an open query, which goes on holding the row it read.
        // Closing and opening it brings in the change, so call this before the window under test
        // is opened.
        sql(u"UPDATE Users SET %1 WHERE UserCode = 5"_s.arg(assignments));
        data().UserInfoQry->Close();
        data().UserInfoQry->Open();
    }
    // The window a demo note is listed in, on that note.
    TSendFrm& openOn(int k, int marketer = 0)
    {
        // The day comes from demo(), so a note inserted by a test at another date can't be opened
        // through here. A note that isn't found is recorded as a failure and the window is
        // returned all the same, since ASSERT can't be used in a function that returns a value.
        TSendFrm& frm = open(demo(k).window, marketer, today().addDays(-demo(k).daysAgo));
        EXPECT_TRUE(frm.HQry().Locate(u"UserSerial"_s, k));
        return frm;
    }
    void print(TSendFrm& frm)
    {
        // Clearing the calls makes statuses() and callsOf() speak of this print alone. The
        // captured jobs and the question errors aren't cleared, so they add up over a test, and
        // the texts of the last preview stay until another one replaces them.
        m_calls.clear();
        m_asked = false;
        m_previewed.clear();
        QTest::mouseClick(frm.PrintBtn(), Qt::LeftButton);
    }
    // The statuses the print data was read with.
    QList<int> statuses() const
    {
        // One entry for each reading of the data, in order: 1 asks for the original, 2 for a copy
        // and 0 for a draft, as the LuStatus texts in the print data test show. An original with
        // copies gives {1, 2}.
        QList<int> found;
        for (const DbCallRecord& call : callsOf(u"SPR500_SendR;1"_s))
            found << paramValue(call, u"@PStatus"_s).toInt();
        return found;
    }
    bool originalPrinted(int k)
    {
        // Read from the table and not from the window's check box, so it tells what was stored.
        return scalar(u"SELECT PrintOriginal FROM SendH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(k)).toBool();
    }
    // The last preview's text, as its PDF button wrote it.
    QString previewText() const { return m_previewText; }

    // The print-original dialog takes m_choice (-1 cancels) and m_printer; a preview is named by
    // its form and written out through its own PDF button.
    int answerDialog(QDialog& dialog)
    {
        // This dialog comes up while the preview below is still being answered: triggering the PDF
        // button asks for a file name, and m_exportPath was set just before. The handler is
        // therefore entered a second time inside itself.
        if (auto* save = qobject_cast<QFileDialog*>(&dialog)) {
            save->selectFile(m_exportPath);
            // QFileDialog declares accept() protected while QDialog has it public, hence the cast;
            // the call is virtual and still reaches the file dialog's version. That version may
            // refuse the name, so the dialog's own result is returned and not a fixed Accepted.
            static_cast<QDialog*>(save)->accept();   // the save dialog's own check of the name runs
            return save->result();
        }
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            // The preview's parent is the report form, so the parent's object name, such as
            // SendR1Frm, tells which form was picked.
            m_previewed << dialog.parentWidget()->objectName();
            // The address is taken from the report's element because the double spaces between its
            // parts matter to the title test, and the compacted PDF text has no spaces. The cast
            // relies on the element of that name being a text.
            if (auto* form = qobject_cast<TSendRBaseFrm*>(dialog.parentWidget()))
                for (const auto& band : form->QR1.bands())
                    for (const auto& element : band->elements())
                        if (element->name == u"LuClientAddress"_s)
                            m_address = static_cast<const TReportText&>(*element).text();
            // Each preview gets a file of its own, preview1.pdf, preview2.pdf and so on. If an
            // export fails its file is missing and the text and pictures come out empty, where a
            // shared name would hand back those of the preview before.
            m_exportPath = m_folder.filePath(u"preview%1.pdf"_s.arg(++m_exports));
            auto* exportPdf = preview->findChild<QAction*>(u"SavePdfAct"_s);
            EXPECT_NE(exportPdf, nullptr);
            if (exportPdf)
                exportPdf->trigger();
            m_previewText = QFile::exists(m_exportPath) ? pdfPages(m_exportPath).join(u'\n') : QString();
            m_previewImages = QFile::exists(m_exportPath) ? pdfImages(m_exportPath) : QStringList();
            return int(QDialog::Rejected);
        }
        // RangeFrm may be null, so it is tested first. The dialog is known by holding that form
        // inside it.
        if (RangeFrm && dialog.isAncestorOf(RangeFrm)) {
            m_asked = true;
            m_operations.clear();
            // The offers are noted before the answer changes them, so m_operation and
            // m_printerShown are what the user would first see, even when the dialog is then
            // cancelled.
            for (int i = 0; i < RangeFrm->CMBOpType()->count(); ++i)
                m_operations << RangeFrm->CMBOpType()->itemText(i);
            m_operation = RangeFrm->CMBOpType()->currentIndex();
            m_printerShown = RangeFrm->cmbPrinter()->currentText();
            if (m_choice < 0)
                return int(mrCancel);
            // The index follows the order of the operations: 0 prints the original and 1 shows a
            // preview.
            RangeFrm->CMBOpType()->setCurrentIndex(m_choice);
            RangeFrm->cmbPrinter()->setCurrentText(m_printer);
            return int(mrOk);
        }
        ADD_FAILURE() << "an unexpected dialog";
        return int(QDialog::Rejected);
    }

    PagePrintCapture m_printers;
    int m_choice = 0;
    QString m_printer = u"Packhouse"_s;
    bool m_asked = false;
    QStringList m_operations;
    int m_operation = -1;
    QString m_printerShown;
    QStringList m_previewed;
    QString m_previewText;
    QStringList m_previewImages;
    QString m_address;
    QString m_exportPath;
    int m_exports = 0;
};

// The whole life of an original in one window: the first print asks, prints and marks the note,
// and the second neither asks nor prints. The second half depends on the mark that the first half
// stored.
TEST_F(SendPrintTest, AClosedMarketingNotePrintsItsOriginalOnceWithItsCopiesThenOnlyCopies)
{
    // The number counts the original in: 3 gives one original and two copies, in two jobs, because
    // the data is read once for each status and every reading is printed as its own job.
    setting(u"Send1Copies"_s, u"3"_s);
    TSendFrm& frm = openOn(1);
    ASSERT_TRUE(frm.PrintBtn()->isEnabled());
    print(frm);

    EXPECT_TRUE(m_asked);
    EXPECT_EQ(RangeFrm->LastCaller, u"Send"_s);
    EXPECT_EQ(m_operations, (QStringList{MessageText(2064), MessageText(2065)}));
    EXPECT_EQ(m_operation, 0);
    EXPECT_EQ(m_printerShown, u"Office"_s);   // the default printer first
    EXPECT_EQ(statuses(), (QList<int>{1, 2}));
    EXPECT_TRUE(m_previewed.isEmpty());
    // The original, then the two copies, on the printer chosen.
    ASSERT_EQ(m_printers.jobs.size(), 2);
    // One sheet of the first job and two of the second, 1 + 2 = 3.
    EXPECT_EQ(m_printers.sheets(), 3);
    for (int job = 0; job < 2; ++job) {
        SCOPED_TRACE(job);
        EXPECT_EQ(m_printers.jobs[job].printer, u"Packhouse"_s);
        EXPECT_EQ(m_printers.jobs[job].copies, job == 0 ? 1 : 2);
        const QString sheet = compact(pdfPages(m_printers.files[job]).join(u'\n'));
        EXPECT_TRUE(sheet.contains(job == 0 ? u"מקור"_s : u"העתק"_s));
        // Each job must lack the other's word, so a sheet that carried both "original" and "copy"
        // would fail.
        EXPECT_FALSE(sheet.contains(job == 0 ? u"העתק"_s : u"מקור"_s));
        EXPECT_TRUE(sheet.contains(u"תעודתמשלוחמס'101"_s));
    }
    // Has to be read before the next print, which clears the calls.
    const DbCallRecord marked = lastCall(u"SP502uC_SendH;1"_s);
    EXPECT_EQ(paramValue(marked, u"@PSerial"_s).toInt(), 1);
    EXPECT_TRUE(paramValue(marked, u"@PPrintOriginal"_s).toBool());
    EXPECT_TRUE(originalPrinted(1));
    // The open window shows the mark at once, without being opened again.
    EXPECT_TRUE(frm.findChild<QCheckBox*>(u"CBOriginal"_s)->isChecked());
    EXPECT_FALSE(frm.InternalUpdate);

    // From now on a copy, shown, never printed.
    print(frm);
    EXPECT_FALSE(m_asked);
    EXPECT_EQ(statuses(), QList<int>{2});
    EXPECT_EQ(m_previewed, QStringList{u"SendRFrm"_s});
    EXPECT_TRUE(compact(previewText()).contains(u"העתק"_s));
    // The jobs add up over the test, so still 2 means that the second print sent nothing to a
    // printer.
    EXPECT_EQ(m_printers.jobs.size(), 2);
    EXPECT_TRUE(callsOf(u"SP502uC_SendH;1"_s).isEmpty());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Of these notes the dialog comes only for the closed marketing and flowers ones whose original
// isn't out. The packhouse and pallet notes go straight to a copy although they are closed, and
// the open one to a draft.
TEST_F(SendPrintTest, EveryOtherPrintIsAPreviewOfACopyOrADraftAndACancelledDialogPrintsNothing)
{
    struct Case {
        const char* name;
        int note;
        QString state;   // set on the note before its window opens
        int choice;      // the dialog's answer: 1 preview, -1 cancel
        bool asked;
        // Empty when the print data must not be read at all, which is the cancelled dialog; then
        // no preview is expected either.
        QList<int> statuses;
    };
    // The order counts for note 2: its dialog is cancelled first, and only the last row sets
    // PrintOriginal, after which no dialog would come up. The rows with answer 0 expect no dialog,
    // and if one came anyway that answer would print and show up as a job.
    const Case cases[] = {
        {"an open note", 4, {}, 0, false, {0}},
        {"a closed note to the packhouse", 10, u"Closed = 1"_s, 0, false, {2}},
        {"closed pallets to stock", 12, u"Closed = 1"_s, 0, false, {2}},
        {"closed flowers, shown first", 6, {}, 1, true, {2}},
        {"a closed marketing note, dialog cancelled", 2, {}, -1, true, {}},
        {"a marketing note whose original is out", 2, u"PrintOriginal = 1"_s, 0, false, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.state.isEmpty())
            updateNote(c.note, c.state);
        // Read after the state is set, so in the last row it is already true. The check below is
        // that printing didn't change it, whichever it was.
        const bool before = originalPrinted(c.note);
        TSendFrm& frm = openOn(c.note);
        m_choice = c.choice;
        print(frm);
        EXPECT_EQ(m_asked, c.asked);
        EXPECT_EQ(statuses(), c.statuses);
        EXPECT_EQ(m_previewed.size(), c.statuses.isEmpty() ? 0 : 1);
        EXPECT_TRUE(m_printers.jobs.isEmpty());
        EXPECT_EQ(originalPrinted(c.note), before);
        EXPECT_TRUE(callsOf(u"SP502uC_SendH;1"_s).isEmpty());
        delete &frm;
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// The rows show what outranks what. A service bill takes SendR2Frm in every row that has one, even
// with status code 100, a marketer's window and English. Otherwise SendRType 3 goes before the
// discounts, and either counts only in a marketing window of no marketer, in Hebrew and without
// status code 100; failing one of these the note falls back to SendRFrm. The transfer has its own
// form whatever the settings.
TEST_F(SendPrintTest, TheFormFollowsTheNoteTheWindowAndTheSettings)
{
    struct Case {
        const char* name;
        int note;
        int marketer;          // the window's
        QString state;         // set on the note
        QString sendRType;
        QString discounts;
        int statusCode;
        int lang;
        QString form;
    };
    const Case cases[] = {
        {"nothing asked", 4, 0, {}, {}, {}, 0, 1, u"SendRFrm"_s},
        {"discounts", 4, 0, {}, {}, u"1"_s, 0, 1, u"SendR1Frm"_s},
        {"pack types", 4, 0, {}, u"3"_s, u"1"_s, 0, 1, u"SendR3Frm"_s},
        {"a service bill", 4, 0, u"ServiceBill = 1"_s, u"3"_s, u"1"_s, 0, 1, u"SendR2Frm"_s},
        {"a service bill, nothing asked", 4, 104, u"ServiceBill = 1"_s, {}, {}, 100, 2, u"SendR2Frm"_s},
        {"status code 100", 4, 0, {}, u"3"_s, u"1"_s, 100, 1, u"SendRFrm"_s},
        {"a marketer's window", 4, 104, {}, u"3"_s, u"1"_s, 0, 1, u"SendRFrm"_s},
        {"in English", 4, 0, {}, u"3"_s, u"1"_s, 0, 2, u"SendRFrm"_s},
        {"a flowers window", 7, 0, {}, u"3"_s, u"1"_s, 0, 1, u"SendRFrm"_s},
        {"a transfer", 13, 104, {}, u"3"_s, u"1"_s, 0, 1, u"SendR_Type11Frm"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Note 4 serves most rows and keeps what an earlier row stored, so a row without a state
        // takes the service bill off again. The settings are written in every round for the same
        // reason, empty ones included.
        updateNote(c.note, c.state.isEmpty() ? u"ServiceBill = 0"_s : c.state);
        setting(u"SendRType"_s, c.sendRType);
        setting(u"ActivateDiscountsOnSend"_s, c.discounts);
        updateProfile(u"StatusCode = %1"_s.arg(c.statusCode));
        // The language is global to the program. It is set before the window opens and goes back
        // to 1 right after the print, so that the next round prepares its note in Hebrew.
        Lang = c.lang;
        TSendFrm& frm = openOn(c.note, c.marketer);
        print(frm);
        Lang = 1;
        EXPECT_EQ(m_previewed, QStringList{c.form});
        // The data is asked for in the row's language whichever form prints it.
        EXPECT_EQ(paramValue(lastCall(u"SPR500_SendR;1"_s), u"@PLang"_s).toInt(), c.lang);
        delete &frm;
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// The figures tell the net price from the others: 12.5 x 3.2 = 40.00, while the gross price would
// give 12.5 x 3.3 = 41.25, and the gross price less 3 percent, 3.201, would give 40.01.
TEST_F(SendPrintTest, TheDiscountFormPaysWeightTimesNetPrice)
{
    // With one line left, the sum of the note equals that line's amount, and both can be looked
    // for as 40.00.
    sql(u"DELETE FROM SendHD WHERE UserCode = 5 AND MasterSerial = 4 AND LineNumber > 1"_s);
    sql(u"UPDATE SendHD SET Weight = 12.5, Price = 3.2, BrutoPrice = 3.3, DiscountPercent = 3 "
        "WHERE UserCode = 5 AND MasterSerial = 4"_s);
    setting(u"ActivateDiscountsOnSend"_s, u"1"_s);
    TSendFrm& frm = openOn(4);
    print(frm);
    ASSERT_EQ(m_previewed, QStringList{u"SendR1Frm"_s});
    const QStringList lines = previewText().split(u'\n');
    // The line, the title and the sum: one line each that holds 40.00.
    int paying = 0;
    // Adding the bool counts lines of text and not occurrences: a line holding the amount twice
    // still adds 1.
    for (const QString& line : lines)
        paying += compact(line).contains(u"40.00"_s);
    EXPECT_EQ(paying, 2);
    const QString text = compact(previewText());
    for (const QString& shown : {u"לתשלום"_s, u"מחירנטו"_s, u"3.200"_s, u"3.30"_s, u"%הנחה"_s, u"כמותמשט."_s,
                                 u"טברניל-הוורן"_s, u"חתימתהמקבל:"_s, u"טיוטה"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
}

TEST_F(SendPrintTest, TheTitleShowsTheGrowerAndTheLogosThatTheNoteAndSettingsAsk)
{
    // The size is the logo's mark in the PDF. pdfimages gives a picture's own pixels, so 37x23 is
    // found however large the logo is drawn, and can't be taken for a marketer's 240x96.
    QImage logo(37, 23, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString logoPath = m_folder.filePath(u"logo.png"_s);
    ASSERT_TRUE(logo.save(logoPath));
    const QString grownLogo = u"37x23"_s;
    struct Case {
        const char* name;
        int marketer;           // of the note
        QString vatNo;
        QString hideDetails;
        QString discounts;
        bool productCode;
        bool ownLogo;
        QStringList marketerLogos;   // sizes of the marketer's pictures
    };
    // The grower's own logo and the marketer's pictures exclude each other here: codes 0 and 6
    // give the grower's, 104 and 100 give two pictures and one. The last row shows that the
    // discount form keeps the grower's logo even for 104.
    const Case cases[] = {
        {"a client of no marketer", 0, u"512345678"_s, {}, {}, true, true, {}},
        {"marketer 6", 6, {}, {}, {}, true, true, {}},
        {"KVR, two logos", 104, {}, {}, {}, true, false, {u"240x96"_s, u"240x96"_s}},
        {"Kestrum, no product code", 100, {}, u"1"_s, {}, false, false, {u"240x96"_s}},
        {"the discount form, any marketer", 104, {}, {}, u"1"_s, true, true, {}},
    };
    setting(u"LogoPath"_s, logoPath);
    for (const auto& [name, value] : {std::pair{u"UserLogoX"_s, u"185"_s}, {u"UserLogoY"_s, u"6"_s},
                                      {u"UserLogoW"_s, u"394"_s}, {u"UserLogoH"_s, u"97"_s}})
        setting(name, value);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Note 5 is used in every round, so its marketer, the profile and both settings are
        // written anew each time and nothing is carried over from the row before.
        updateNote(5, u"MarketerCode = %1"_s.arg(c.marketer));
        updateProfile(u"VatNo = '%1', Address = 'מושב עין יהב', Tel1 = '08-6581234'"_s.arg(c.vatNo));
        setting(u"DoNotPrintUserDetailsInSendR"_s, c.hideDetails);
        setting(u"ActivateDiscountsOnSend"_s, c.discounts);
        TSendFrm& frm = openOn(5);
        print(frm);
        const QString text = compact(previewText());
        const bool details = c.hideDetails != u"1"_s;
        EXPECT_EQ(text.contains(u"משקגדעון"_s), details);
        EXPECT_EQ(text.contains(u"08-6581234"_s), details);
        // The label goes together with the number: an empty VatNo must not leave the label
        // standing alone.
        EXPECT_EQ(text.contains(u"מס'עוסקמורשה"_s), details && !c.vatNo.isEmpty());
        EXPECT_EQ(text.contains(u"512345678"_s), details && !c.vatNo.isEmpty());
        // The discount form isn't held to the product code in either direction.
        if (c.discounts.isEmpty()) {
            EXPECT_EQ(text.contains(u"קודמוצר"_s), c.productCode);
            EXPECT_EQ(text.contains(u"5103"_s), c.productCode);   // the line's code
        }
        EXPECT_TRUE(text.contains(u"לכבוד"_s));
        EXPECT_EQ(m_address, u"השוק הסיטונאי, דוכן 12  צריפין  7030000"_s);   // the address, city and zip
        QStringList pictures = m_previewImages;
        // removeAll returns how many it took out and leaves the rest for the next check. {"37x23"}
        // gives 1 and an empty list; two pictures of 240x96 give 0 and stay as they are.
        EXPECT_EQ(pictures.removeAll(grownLogo) == 1, c.ownLogo);
        EXPECT_EQ(pictures, c.marketerLogos);
        delete &frm;
    }
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

// Both halves stop a print after the user has agreed to it, first on a logo setting and then on
// the printer, and in both the note must stay unmarked so that its original can still be printed.
TEST_F(SendPrintTest, ALogoPlaceThatIsNoWholeNumberEndsThePrintNamingIt)
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString logoPath = m_folder.filePath(u"logo.png"_s);
    ASSERT_TRUE(logo.save(logoPath));
    setting(u"LogoPath"_s, logoPath);
    for (const auto& [name, value] : {std::pair{u"UserLogoX"_s, u"185"_s}, {u"UserLogoY"_s, u"6"_s},
                                      {u"UserLogoW"_s, u"39.5"_s}, {u"UserLogoH"_s, u"97"_s}})
        setting(name, value);
    // Without a marketer the form draws the grower's own logo, and so comes to read the place
    // settings at all.
    updateNote(2, u"MarketerCode = 0"_s);
    TSendFrm& frm = openOn(2);   // the market stall's: the grower's own logo
    print(frm);
    EXPECT_TRUE(m_asked);
    // The whole list is compared: one message, naming the W setting and its text, and no others
    // after it.
    EXPECT_EQ(m_questions.errors, QList<QString>{MessageText(4100).arg(u"W"_s, u"39.5"_s)});
    EXPECT_TRUE(m_printers.jobs.isEmpty());
    EXPECT_FALSE(originalPrinted(2));

    // A printer that refuses the original leaves the note as it was.
    setting(u"UserLogoW"_s, u"394"_s);
    m_questions.errors.clear();
    m_printers.refusal = u"The printer is out of paper"_s;
    print(frm);
    EXPECT_EQ(m_questions.errors, QList<QString>{u"The printer is out of paper"_s});
    EXPECT_FALSE(originalPrinted(2));
    // The mark is stored only once the printer has taken the original; after a refusal the
    // procedure isn't even called.
    EXPECT_TRUE(callsOf(u"SP502uC_SendH;1"_s).isEmpty());
}

TEST_F(SendPrintTest, ThePrintDataIsTheCallersNoteInTheLanguageAsked)
{
    updateProfile(u"GrowerGGCertified = 1, GrowerGGN = '4063061234568'"_s);
    // No lines are inserted for this note. The data must still give one row for it, with the
    // client filled in and the line's fields null.
    sql(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType) "
        "VALUES (5, 50, 150, 2, '2026-03-01 00:00:00', 1)"_s);
    sql(u"UPDATE SendHD SET VornNo = 999, FieldNo = '77' WHERE UserCode = 5 AND MasterSerial = 2 AND LineNumber = 1"_s);
    // The demo dates move with today, so the expected headers are worked out: day(1) is today less
    // six days, written as dd/MM/yyyy.
    const auto day = [](int k) { return today().addDays(-demo(k).daysAgo).toString(u"dd/MM/yyyy"_s); };
    struct Case {
        const char* name;
        int user;
        int note;
        int lang;
        int status;
        int rows;
        // Only the fields named are compared. An empty QVariant stands for a field that must be
        // null.
        QList<std::pair<QString, QVariant>> first;   // the first row's fields
    };
    // The language changes the header, the status and the certificate text, while names such as
    // the pallet's stay as stored. The last row asks for note 1 as user 6 and gets no rows, since
    // a note is found by account and serial together.
    const Case cases[] = {
        {"the original of a marketing note", kUser, 1, 1, 1, 2,
         {{u"CardHeader"_s, u"תעודת משלוח מס' 101 מתאריך "_s + day(1)}, {u"LuStatus"_s, u"מקור"_s},
          {u"MarketerCode"_s, 104}, {u"LuClient"_s, u"KVR שיווק תוצרת חקלאית"_s}, {u"LuClientCity"_s, u"אשדוד"_s},
          {u"LuMarketerProductCode"_s, u"עגבניות שרי - ארגז 5 ק\"ג"_s}, {u"LuMarketerProductCode2"_s, 5101},
          {u"FieldNo"_s, u"5"_s},
          {u"GrowerGGCertified"_s, u"מגדל מאושר GLOBALG.A.P., GGN 4063061234568"_s}}},
        {"a copy in English of a note to the marketer", kUser, 8, 2, 2, 2,
         {{u"CardHeader"_s, u"Delivery note to marketing company No. 108 of "_s + day(8)}, {u"LuStatus"_s, u"Copy"_s},
          {u"LuMarketerProductCode"_s, u"Hass avocado - 10 kg box"_s}, {u"LuMarketerProductCode2"_s, 7002},
          {u"LuPallet"_s, u"משטח עץ 100x120"_s}, {u"GrowerGGCertified"_s, u"GLOBALG.A.P. certified grower, GGN 4063061234568"_s}}},
        {"a transfer's warehouses", kUser, 13, 1, 0, 2,
         {{u"LuStatus"_s, u"טיוטה - התעודה לא נסגרה"_s}, {u"LuBranch"_s, u"מחסן KVR אשדוד"_s},
          {u"LuToBranch"_s, u"מחסן KVR עמק חפר"_s}, {u"ContainerNum"_s, u"MSCU 481220-3"_s}}},
        {"another holding's plot as typed", kUser, 2, 1, 2, 2,
         {{u"CardHeader2"_s, u"חשבון עסקה מס' 102 מתאריך "_s + day(2)}, {u"FieldNo"_s, u"77"_s}, {u"MarketerCode"_s, 0}}},
        {"a note without lines", kUser, 50, 1, 0, 1, {{u"LuClient"_s, u"דוכן האחים כהן - השוק הסיטונאי"_s}, {u"LineSerial"_s, {}}}},
        {"another account's key", 6, 1, 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTvADODataSet rows;
        rows.CommandText = u"SPR500_SendR;1"_s;
        rows.addParam(u"@PUser"_s, ftInteger, pdInput, c.user);
        rows.addParam(u"@PSerial"_s, ftInteger, pdInput, c.note);
        rows.addParam(u"@PLang"_s, ftInteger, pdInput, c.lang);
        rows.addParam(u"@PStatus"_s, ftInteger, pdInput, c.status);
        rows.setConnection(data().Conn1);
        rows.Open();
        // Ends the test on a wrong count, because the checks below read the current row's fields.
        // The row that expects no rows names no fields, so nothing is read there.
        ASSERT_EQ(rows.RecordCount(), c.rows);
        for (const auto& [field, value] : c.first) {
            SCOPED_TRACE(field.toStdString());
            // Compared as text, so a number matches whichever numeric type the field has. Text
            // can't tell null from an empty string, which is why the null check follows.
            EXPECT_EQ(rows.FieldByName(field).value().toString(), value.toString());
            EXPECT_EQ(rows.FieldByName(field).isNull(), value.isNull());
        }
    }

    // The form of a note without lines names the client and prints no line.
    TSendFrm& frm = open(1, 0, QDate(2026, 3, 1));
    // The window was opened on the note's own date because demo(50) would fall back to today.
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 50));
    print(frm);
    EXPECT_EQ(m_previewed, QStringList{u"SendRFrm"_s});
    const QString text = compact(previewText());
    EXPECT_TRUE(text.contains(u"דוכןהאחיםכהן"_s));
    // The row that the data gives for this note has a null LineSerial, and no check mark may be
    // printed for it.
    EXPECT_FALSE(text.contains(u"\u2713"_s));
}
