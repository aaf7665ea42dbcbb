// The printed invoice as the invoice window prints it, read back from its PDF: the invoice and
// client, the heading that it is no accounting document, the column titles, the lines, the sums
// rounded for the page while the lines keep their values, the remark and the maker's footer; an
// invoice without lines still prints, named.
#include "invoicefixture.h"

#include "support/pdftext.h"

#include <QTemporaryDir>
#include <QToolButton>

class InvoiceRFrmTest : public InvoiceTest {
protected:
    // The invoice printed from its window, its preview saved as a PDF: the pages' text, compacted.
    QStringList print(int invoiceNo, const QDate& month)
    {
        TInvoiceFrm& frm = openOn(invoiceNo, month);
        const QString path = m_folder.filePath(u"invoice-%1.pdf"_s.arg(invoiceNo));
        bool previewed = false;
        m_questions.dialogHandler = [&](QDialog&) {
            previewed = InvoiceRFrm && InvoiceRFrm->QR1.exportPdf(path);
            return int(QDialog::Accepted);
        };
        frm.PrintBtn()->click();
        EXPECT_TRUE(previewed);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
        EXPECT_EQ(paramValue(lastCall(u"SPR18_InvoiceR;1"_s), u"@PMaster"_s).toInt(), serialOf(invoiceNo));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return previewed ? pdfPages(path) : QStringList();
    }
    // The line of the page that holds `words`, compacted; pdftotext places a number in a Hebrew
    // line either way, so the parts are found on the line one by one.
    static bool onOneLine(const QString& page, const QStringList& parts)
    {
        for (const QString& line : page.split(u'\n')) {
            const QString words = compact(line);
            if (std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return words.contains(p); }))
                return true;
        }
        return false;
    }
    QTemporaryDir m_folder;
};

TEST_F(InvoiceRFrmTest, TheInvoicePrintsItsLinesTheirSumsAndWhatItIsNot)
{
    // A line's total with cents: the sum under the totals is whole, the line keeps its own.
    sql(u"UPDATE InvoiceHD SET Total = 4704.56 WHERE UserCode = 5 AND SendNo = 86"_s);
    const QStringList pages = print(2041, lastMonth());
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages.first();
    const QString invoiceDay = QDate(lastMonth().year(), lastMonth().month(), 8).toString(u"dd/MM/yyyy"_s);
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    const QList<QStringList> lines = {
        {u"לקוח/משווק:"_s, u"KVRשיווקתוצרתחקלאית"_s, u"תאריך"_s, today},
        {u"חשבוניתמס':"_s, u"2041"_s, u"דףמספר"_s, u"1"_s},
        {u"תאריך:"_s, invoiceDay, u"שעתהדפסה"_s},
        {u"מטבע:"_s, u"שקלחדש"_s, u"שער:"_s, u"1"_s},
        {u"הדפסהשלחשבונית"_s, u"2041"_s, u"-"_s, u"מסמךלאחשבונאי"_s},
        {u"תעודתמשלוח"_s, u"תאריךמשלוח"_s, u"מס'חיצוני"_s, u"מוצר"_s, u"כמות"_s, u"משקל"_s, u"מחירברוטו"_s,
         u"%הנחה"_s, u"הנחהלק\"ג"_s, u"מחירנטו"_s, u"סה\"כנטו"_s},
        {u"81"_s, u"02/"_s, u"עגבניותשרי-ארגז5ק\"ג"_s, u"120"_s, u"600"_s, u"6.5"_s, u"0.325"_s, u"6.175"_s, u"3705"_s},
        {u"86"_s, u"05/"_s, u"מנגוקית-ארגז4ק\"ג"_s, u"150"_s, u"7.84"_s, u"4704.56"_s},
        // 120 + 80 + 150 boxes, 2,000 kg, 3705 + 6660 + 4704.56 whole.
        {u"סה\"כ"_s, u"350"_s, u"2,000"_s, u"15,070"_s},
        {u"עמלתשיווקואריזהלפיההסכם"_s},
        {u"טברניל-הוורן"_s}};
    for (const QStringList& line : lines)
        EXPECT_TRUE(onOneLine(page, line)) << line.join(u' ').toStdString();
    EXPECT_FALSE(compact(page).contains(u"15,069.56"_s));
}

TEST_F(InvoiceRFrmTest, AnInvoiceWithoutLinesStillPrintsItsHeadingAndFooter)
{
    sql(u"DELETE FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(serialOf(2042)));
    const QStringList pages = print(2042, lastMonth());
    ASSERT_EQ(pages.size(), 1);
    for (const QStringList& line : QList<QStringList>{{u"הדפסהשלחשבונית"_s, u"2042"_s, u"-"_s, u"מסמךלאחשבונאי"_s},
                                                      {u"לקוח/משווק:"_s, u"דוכןהאחיםכהן-השוקהסיטונאי"_s},
                                                      {u"סה\"כנטו"_s}, {u"טברניל-הוורן"_s}})
        EXPECT_TRUE(onOneLine(pages.first(), line)) << line.join(u' ').toStdString();
    EXPECT_FALSE(compact(pages.first()).contains(u"ענביםללאחרצנים"_s));   // no line of its notes
}
