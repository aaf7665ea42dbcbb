// The printed purchase order as the orders diary prints it, read back from its PDF: the
// letterhead's VAT line and the supplier's fax only when there is one, the order number, the lines
// with their amounts, units and dates, the remark, and an order without lines still one page.
#include "inputsfixture.h"

#include "framework/pickers/rangefrm.h"
#include "support/pdftext.h"
#include "support/testseams.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
class ProductOrderRFrmTest : public InputsTest {
protected:
    // The order printed from the diary, its preview saved as a PDF: the pages' text.
    QStringList print(int order)
    {
        TProductsOrdersFrm& frm = orders();
        frm.cmbFilter()->setCurrentIndex(1);
        EXPECT_TRUE(frm.HQry().Locate(u"UserSerial"_s, order));
        const QString path = m_folder.filePath(u"order-%1.pdf"_s.arg(order));
        ScriptedQuestions questions;
        questions.answer(mrNo);   // no remark to add first, when the order has none
        bool previewed = false;
        questions.dialogHandler = [&](QDialog&) {
            previewed = ProductOrderRFrm && ProductOrderRFrm->QR1.exportPdf(path);
            return int(QDialog::Accepted);
        };
        frm.PrintBtn()->click();
        EXPECT_TRUE(previewed);
        EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
        EXPECT_EQ(paramValue(lastCall(u"SPR6_ProductOrder;1"_s), u"@PSerial"_s), QVariant(order));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return previewed ? pdfPages(path, {}) : QStringList();
    }
    QTemporaryDir m_folder;
};
} // namespace

TEST_F(ProductOrderRFrmTest, TheLetterheadAndTheSupplierPrintOnlyWhatTheyHave)
{
    struct Case {
        const char* name;
        int order;
        QString vatNo;
        bool faxed;        // the supplier has a fax number
        QString remark;    // the order's remark, after its lines
        QStringList lines; // what each line prints, compacted
    };
    const Case cases[] = {
        // Pesticides from a supplier without a fax, to a grower without a VAT number.
        {"no VAT number, no fax", 1, QString(), false, u"לתשומתלבדנה-אספקהלמחסןהמשק"_s,
         {u"15/03/2026"_s, u"20/03/2026"_s, u"Sulphur80%WG"_s}},
        // Packing from a supplier with a fax, to a grower with a VAT number.
        {"VAT number and fax", 2, u"514433221"_s, true, QString(),
         {u"2,000"_s, u"Cartonpallethat"_s, u"PH-120"_s, u"20/04/2026"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(u"UPDATE Users SET VatNo = '%1' WHERE UserCode = 5"_s.arg(c.vatNo));
        delete RangeFrm;   // the letterhead is the profile the criteria dialog reads
        const QStringList pages = print(c.order);
        ASSERT_EQ(pages.size(), 1);
        const QString text = compact(pages.first());
        EXPECT_TRUE(text.contains(u"משקגדעון"_s));
        EXPECT_EQ(text.contains(u"עוסקמורשה"_s), !c.vatNo.isEmpty());
        if (!c.vatNo.isEmpty()) {
            EXPECT_TRUE(text.contains(c.vatNo));
        }
        EXPECT_EQ(text.contains(u"בפקס"_s), c.faxed);
        if (c.faxed) {
            EXPECT_TRUE(text.contains(u"04-9987711"_s));
        }
        EXPECT_TRUE(text.contains(u"לכבוד"_s));
        EXPECT_TRUE(text.contains(u"הזמנהמספר"_s));
        EXPECT_TRUE(text.contains(u"ת.אספקה"_s));
        EXPECT_TRUE(text.contains(u"טברניל-הוורן"_s));
        for (const QString& line : c.lines)
            EXPECT_TRUE(text.contains(line)) << qPrintable(line);
        if (!c.remark.isEmpty()) {
            EXPECT_TRUE(text.contains(c.remark));
        }
    }
}

TEST_F(ProductOrderRFrmTest, AnOrderWithoutLinesIsStillOnePage)
{
    sql(u"DELETE FROM ProductsOrdersD WHERE UserCode = 5 AND MasterSerial = 2"_s);
    const QStringList pages = print(2);
    ASSERT_EQ(pages.size(), 1);
    const QString text = compact(pages.first());
    EXPECT_TRUE(text.contains(u"לכבוד"_s));
    EXPECT_TRUE(text.contains(u"טברניל-הוורן"_s));
    EXPECT_FALSE(text.contains(u"20/04/2026"_s));   // no line's date
}
