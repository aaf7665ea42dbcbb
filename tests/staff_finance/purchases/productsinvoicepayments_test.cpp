// A supplier invoice's payments on the demo account: built once from its plan as money going out
// a month apart, marked with their number when there are several, refused without a payment
// method or value date, and only shown once they are there.
#include "productsinvoicefixture.h"

#include "framework/texts/langstrings.h"

#include <QLineEdit>

class ProductsInvoicePaymentsTest : public ProductsInvoiceTest {
protected:
    QString payments(int invoice)
    {
        return scalar(u"SELECT group_concat(TotMoney || ' ' || date(ValueDate) || ' ' || PaymentSourceCode || ' ' || "
                      "SupplierCode || ' ' || AccountCode || ' ' || PaymentMethodCode || ' ' || InvoiceNo || ' ' || "
                      "PaymentSubject || ' ' || coalesce(Remarks, '-') || ' ' || PaymentSubjectCode, '|') FROM (SELECT * "
                      "FROM BankDiary WHERE UserCode = 5 AND InvoiceSerial = %1 AND PaymentSourceCode = 1 "
                      "ORDER BY ValueDate)"_s.arg(invoice)).toString();
    }
};

TEST_F(ProductsInvoicePaymentsTest, ThePlanIsBuiltOnceAsMonthlyPaymentsGoingOutAndThenOnlyShown)
{
    // The packaging invoice in three payments from the last day of January, under a subject with
    // a long name and a long number.
    sql(u"INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name) VALUES (5, 4, 'ארגזים ומשטחים לעונת הקטיף');"
        "UPDATE ProductsInvoiceH SET InvoiceNo = '5512-2025-PKG-0001234', ValueDate = '2025-01-31 00:00:00', "
        "PaymentsNo = 3, TotMoney = 100, FirstPaymentSum = 33.32, NextPaymentSum = 33.34, AccountSerial = 2, "
        "InvoiceSubjectCode = 4, Remarks = 'ארגזים ומשטחים לעונת הקטיף' WHERE UserCode = 5 AND InvoiceNo = '5512'"_s);
    const int invoice = serialOf(u"5512-2025-PKG-0001234"_s);
    TProductsInvoiceFrm& frm = openOn(u"5512-2025-PKG-0001234"_s);
    m_questions.answer(mrYes);
    frm.Label15Click();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(5882));
    const QString line = u" 1 3 2 3 5512-2025-PKG-000123 ארגזים ומשטחים לעונת תשלום מס' %1 מתוך 3 4"_s;
    EXPECT_EQ(payments(invoice), u"-33.32 2025-01-31"_s + line.arg(1) + u"|-33.34 2025-02-28"_s + line.arg(2)
                                     + u"|-33.34 2025-03-31"_s + line.arg(3));
    ASSERT_NE(BankDiaryFromInvoiceFrm, nullptr);
    EXPECT_TRUE(BankDiaryFromInvoiceFrm->isVisible());
    EXPECT_EQ(BankDiaryFromInvoiceFrm->Source, 1);
    EXPECT_EQ(BankDiaryFromInvoiceFrm->Qry1().RecordCount(), 3);

    // A second press only shows them.
    frm.Label15Click();
    EXPECT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5 AND InvoiceSerial = %1"_s.arg(invoice)).toInt(), 3);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}

TEST_F(ProductsInvoicePaymentsTest, OnePaymentCarriesNoRemarkAndNothingIsBuiltWithoutTheDetailsOrAYes)
{
    const int invoice = serialOf(u"A-2207"_s);
    TProductsInvoiceFrm& frm = openOn(u"A-2207"_s);
    struct Case {
        const char* name;
        const char* field;
        QVariant empty;
        int refusal;
        QLineEdit* focused;
    };
    const Case cases[] = {
        {"no payment method", "PaymentMethodCode", 0, 5880, frm.edtPaymentMethod()},
        {"no value date", "ValueDate", QVariant(), 5881, frm.edtValueDate()},
    };
    const QVariant valueDate = frm.HQry().FieldByName(u"ValueDate"_s).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.HQry().Edit();
        frm.HQry().FieldByName(QString::fromLatin1(c.field)).setValue(c.empty);
        EXPECT_FALSE(runGuarded([&] { frm.Label15Click(); }));
        ASSERT_FALSE(m_questions.errors.isEmpty());
        EXPECT_EQ(m_questions.errors.takeLast(), LangText(c.refusal));
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
        frm.HQry().Edit();
        frm.HQry().FieldByName(u"PaymentMethodCode"_s).setValue(2);
        frm.HQry().FieldByName(u"ValueDate"_s).setValue(valueDate);
        frm.HQry().Post();
    }
    EXPECT_TRUE(m_questions.asked.isEmpty());
    // Declined, nothing is built and nothing is shown.
    m_questions.answer(mrCancel);
    frm.Label15Click();
    EXPECT_EQ(payments(invoice), QString());
    EXPECT_EQ(BankDiaryFromInvoiceFrm == nullptr || !BankDiaryFromInvoiceFrm->isVisible(), true);

    m_questions.answer(mrYes);
    frm.Label15Click();
    EXPECT_EQ(payments(invoice), u"-2124.0 %1 1 1 2 2 A-2207 דשן שתילה - 0"_s
                                     .arg(valueDate.toDateTime().date().toString(Qt::ISODate)));
    // The invoice counts them on its next reading.
    frm.btnRetryClick();
    ASSERT_TRUE(frm.HQry().Locate(u"InvoiceNo"_s, u"A-2207"_s));
    EXPECT_EQ(frm.HQry().FieldByName(u"BankDivide"_s).asString(), u"(1)"_s);
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors());
}
