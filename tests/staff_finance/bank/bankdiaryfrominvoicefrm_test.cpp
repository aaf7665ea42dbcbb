// An invoice's payments on the demo account: built from its payment details once, shown after,
// refused without a payment method or value date, written whole or not at all, and a line added
// by hand on the invoice's values.
#include "staff_finance/invoices/invoicefixture.h"

#include "staff_finance/bank/bankdiaryfrominvoicefrm.h"

#include "framework/texts/langstrings.h"

#include <QLineEdit>

class BankDiaryFromInvoiceFrmTest : public InvoiceTest {
protected:
    void TearDown() override
    {
        delete BankDiaryFromInvoiceFrm;
        InvoiceTest::TearDown();
    }
    // The market stall's invoice 2052 to be paid: 920 in three payments on a value date, with a
    // remark of 25 characters.
    int planPayments()
    {
        sql(u"UPDATE InvoiceH SET NetPayment = 920, PaymentsNo = 3, ValueDate = '2026-05-10 00:00:00', "
            "Remarks = 'תשלום עבור עגבניות ותותים', PaymentMethodCode = 2, Certificate = 'C-77', AccountSerial = 2 "
            "WHERE UserCode = 5 AND InvoiceNo = 2052"_s);
        return serialOf(2052);
    }
    QString payments(int invoice)
    {
        return scalar(u"SELECT group_concat(TotMoney || ' ' || ValueDate || ' ' || PaymentSourceCode || ' ' || SupplierCode "
                      "|| ' ' || AccountCode || ' ' || PaymentMethodCode || ' ' || Certificate || ' ' || InvoiceNo || ' ' "
                      "|| PaymentSubject, '|') FROM (SELECT * FROM BankDiary WHERE UserCode = 5 AND InvoiceSerial = %1 "
                      "AND PaymentSourceCode = 2 ORDER BY UserSerial)"_s.arg(invoice)).toString();
    }
};

TEST_F(BankDiaryFromInvoiceFrmTest, ThePaymentsAreBuiltOnceFromTheInvoiceAndThenOnlyShown)
{
    const int invoice = planPayments();
    TInvoiceFrm& frm = openOn(2052);
    m_questions.answer(mrYes);
    frm.Label16Click();
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(5882));
    EXPECT_EQ(m_questions.asked[0].buttons, mbYes | mbCancel);
    // The whole net payment on the first, all on the value date, from the client; the remark cut
    // to the subject's 20 characters.
    const QString line = u" 2026-05-10 00:00:00 2 2 2 2 C-77 2052 תשלום עבור עגבניות ו"_s;
    EXPECT_EQ(payments(invoice), u"920.0"_s + line + u"|0.0"_s + line + u"|0.0"_s + line);
    ASSERT_NE(BankDiaryFromInvoiceFrm, nullptr);
    TBankDiaryFromInvoiceFrm& screen = *BankDiaryFromInvoiceFrm;
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.windowTitle(), LangText(5878));
    EXPECT_EQ(screen.Qry1().RecordCount(), 3);
    // Keys drawn from the bank diary's count, which stands after them.
    EXPECT_EQ(callsOf(u"SP110_GetTableKey;1"_s).size(), 3);
    EXPECT_EQ(scalar(u"SELECT LastKey FROM TableKeys WHERE UserCode = 5 AND TableName = 'BankDiary'"_s).toInt(),
              scalar(u"SELECT max(UserSerial) FROM BankDiary WHERE UserCode = 5"_s).toInt());

    // A second press only shows them.
    frm.Label16Click();
    EXPECT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5 AND InvoiceSerial = %1"_s.arg(invoice)).toInt(), 3);

    // A line added by hand is the invoice's: its account, client, key, method, date, reference
    // and number; the amount drawn red below zero and blue above.
    TTvADODataSet& lines = screen.Qry1();
    lines.Append();
    lines.FieldByName(u"TotMoney"_s).setValue(-40.0);
    lines.FieldByName(u"ValueDate"_s).setValue(QDateTime(QDate(2026, 6, 10), QTime(0, 0)));
    lines.Post();
    EXPECT_EQ(scalar(u"SELECT AccountCode || ' ' || SupplierCode || ' ' || PaymentMethodCode || ' ' || date(ADate) || ' ' "
                     "|| Certificate || ' ' || InvoiceNo || ' ' || PaymentSourceCode || ' ' || Payed FROM BankDiary "
                     "WHERE UserCode = 5 AND InvoiceSerial = %1 AND TotMoney = -40"_s.arg(invoice)).toString(),
              u"2 2 2 %1 C-77 2052 2 0"_s.arg(QDate::currentDate().toString(Qt::ISODate)));
    const auto* model = screen.dbGrid1()->model();
    const int amount = static_cast<const TDataSetModel*>(model)->columnOf(u"TotMoney"_s);
    EXPECT_EQ(model->index(0, amount).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_EQ(model->index(lines.currentIndex(), amount).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::red));
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(BankDiaryFromInvoiceFrmTest, WithoutAPaymentMethodOrAValueDateNothingIsBuilt)
{
    const int invoice = planPayments();
    TInvoiceFrm& frm = openOn(2052);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.HQry().Edit();
        frm.HQry().FieldByName(QString::fromLatin1(c.field)).setValue(c.empty);
        try {
            frm.Label16Click();
            ADD_FAILURE() << "payments were built";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), LangText(c.refusal));
        }
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
        frm.HQry().Edit();
        frm.HQry().FieldByName(u"PaymentMethodCode"_s).setValue(2);
        frm.HQry().FieldByName(u"ValueDate"_s).setValue(QDateTime(QDate(2026, 5, 10), QTime(0, 0)));
        frm.HQry().Post();
    }
    EXPECT_TRUE(m_questions.asked.isEmpty());
    EXPECT_EQ(payments(invoice), QString());
}

TEST_F(BankDiaryFromInvoiceFrmTest, AFailedPaymentLeavesNoneAndTheLinkBuildsThemAgain)
{
    const int invoice = planPayments();
    // The bank diary refuses the invoice's second payment.
    sql(u"CREATE TRIGGER SecondPaymentFails BEFORE INSERT ON BankDiary "
        "WHEN (SELECT count(*) FROM BankDiary WHERE UserCode = NEW.UserCode AND InvoiceSerial = NEW.InvoiceSerial "
        "AND PaymentSourceCode = 2) >= 1 BEGIN SELECT RAISE(ABORT, 'the second payment failed'); END"_s);
    TInvoiceFrm& frm = openOn(2052);
    m_questions.answer(mrYes);
    EXPECT_FALSE(runGuarded([&] { frm.Label16Click(); }));
    ASSERT_EQ(m_questions.errors.size(), 1);
    EXPECT_TRUE(m_questions.errors[0].contains(u"the second payment failed"_s)) << qPrintable(m_questions.errors[0]);
    EXPECT_EQ(payments(invoice), QString());
    ASSERT_NE(BankDiaryFromInvoiceFrm, nullptr);
    EXPECT_EQ(BankDiaryFromInvoiceFrm->Qry1().RecordCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    sql(u"DROP TRIGGER SecondPaymentFails"_s);
    m_questions.answer(mrYes);
    frm.Label16Click();
    EXPECT_EQ(m_questions.asked.size(), 2);
    EXPECT_EQ(scalar(u"SELECT group_concat(TotMoney) FROM BankDiary WHERE UserCode = 5 AND InvoiceSerial = %1"_s.arg(invoice))
                  .toString(), u"920.0,0.0,0.0"_s);
    EXPECT_EQ(BankDiaryFromInvoiceFrm->Qry1().RecordCount(), 3);
}
