// A client's delivery notes into the invoice on the demo account: the notes checked, all of them,
// none; price completions of a date range, every note of it or a chosen one; and a choice too
// long for the procedures, refused before anything is sent.
#include "invoicefixture.h"

#include "framework/pickers/rangefrm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/texts/langstrings.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

class InvoiceNotesTest : public InvoiceTest {
protected:
    // Three more open notes of KVR (client 1) before the demo's note 104, each with a line.
    void addOpenNotes()
    {
        sql(u"INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType, ExtNo) VALUES "
            "(5, 20, 120, 1, date('now', 'localtime', '-4 days') || ' 00:00:00', 1, 'E-20'), "
            "(5, 21, 121, 1, date('now', 'localtime', '-3 days') || ' 00:00:00', 1, NULL), "
            "(5, 22, 122, 1, date('now', 'localtime', '-2 days') || ' 00:00:00', 1, 'E-22'); "
            "INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight, "
            "Price) VALUES (5, 200, 20, 1, 1, 10, 50, 6), (5, 201, 21, 1, 2, 20, 100, 7.5), "
            "(5, 202, 22, 1, 1, 5, 25, 6.2)"_s);
    }
    // The check list answers OK: with "הכל" as it is, or with only the items given checked.
    void tick(QList<int> items, QStringList* offered = nullptr)
    {
        m_questions.dialogHandler = [=](QDialog& dialog) {
            EXPECT_EQ(&dialog, SelectFrm);
            TSelectFrm& picker = TSelectFrm::instance();
            if (offered) {
                offered->clear();
                for (int i = 0; i < picker.clb1()->count(); ++i)
                    *offered << picker.clb1()->item(i)->text();
            }
            EXPECT_TRUE(picker.isChecked(0));
            if (!items.isEmpty())
                picker.setChecked(0, false);
            for (int item : items)
                picker.setChecked(item, true);
            return int(mrOk);
        };
    }
    double linesSum(int invoice)
    {
        return scalar(u"SELECT round(sum(Total), 3) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(invoice))
            .toDouble();
    }
    static QString sentList(const DbCallRecord& call) { return paramValue(call, u"@PSendList"_s).toString(); }
};

TEST_F(InvoiceNotesTest, TheNotesCheckedGoInListOrderAllGoWithAllAndNoneWithNothingOpen)
{
    addOpenNotes();
    TInvoiceFrm& frm = openOn(2051);
    const int invoice = serialOf(2051);
    const double before = frm.HQry().FieldByName(u"Total"_s).asFloat();

    // The second and the fourth of the list: notes 121 and 104, in the list's order.
    QStringList offered;
    tick({2, 4}, &offered);
    frm.AddSendClick();
    const QString today = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    ASSERT_EQ(offered.size(), 5);
    EXPECT_EQ(offered[0], LangText(956));
    // Number, date, external number and the families of the note's products.
    const QString family = scalar(u"SELECT f.Name FROM MarketersProducts p JOIN Families f ON f.Code = p.FamilyCode "
                                  "WHERE p.UserCode = 5 AND p.UserSerial = 1"_s).toString();
    ASSERT_FALSE(family.isEmpty());
    EXPECT_EQ(offered[1], u"120  %1, (E-20)  %2"_s.arg(QDate::currentDate().addDays(-4).toString(u"dd/MM/yyyy"_s), family));
    EXPECT_TRUE(offered[4].startsWith(u"104  %1, (1186)  "_s.arg(today))) << qPrintable(offered[4]);
    EXPECT_EQ(sentList(lastCall(u"SPL_AddSendToInvoice;1"_s)), u"21,4"_s);
    EXPECT_EQ(paramValue(lastCall(u"SPL_AddSendToInvoice;1"_s), u"@PInvoiceSerial"_s).toInt(), invoice);
    // Each note's lines are the invoice's now, and the header's total is the lines' sum.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND SendSerial IN (4, 21)"_s
                         .arg(invoice)).toInt(), 4);
    EXPECT_EQ(frm.DQry().RecordCount(),
              scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(invoice)).toInt());
    EXPECT_NEAR(frm.HQry().FieldByName(u"Total"_s).asFloat(), linesSum(invoice), 1e-9);
    EXPECT_GT(frm.HQry().FieldByName(u"Total"_s).asFloat(), before);
    EXPECT_EQ(frm.HQry().State(), dsEdit);
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM SendH WHERE UserCode = 5 AND LastInvoiceSerial = %1 "
                     "AND UserSerial IN (4, 20, 21, 22)"_s.arg(invoice)).toString(), u"4,21"_s);

    // "הכל", by the link: the two still open.
    tick({});
    QTest::mouseClick(frm.lblAddSend(), Qt::LeftButton);
    EXPECT_EQ(sentList(lastCall(u"SPL_AddSendToInvoice;1"_s)), u"20,22"_s);
    EXPECT_NEAR(frm.HQry().FieldByName(u"Total"_s).asFloat(), linesSum(invoice), 1e-9);

    // Nothing open: only "הכל", and OK sends nothing.
    const int calls = callsOf(u"SPL_AddSendToInvoice;1"_s).size();
    tick({}, &offered);
    frm.AddSendClick();
    EXPECT_EQ(offered, QStringList{LangText(956)});
    EXPECT_EQ(callsOf(u"SPL_AddSendToInvoice;1"_s).size(), calls);
    frm.HQry().Post();
    EXPECT_NEAR(scalar(u"SELECT Total FROM InvoiceH WHERE UserCode = 5 AND UserSerial = %1"_s.arg(invoice)).toDouble(),
                linesSum(invoice), 1e-9);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(InvoiceNotesTest, CompletionsTakeEveryNoteOfTheRangeOrTheNotesChosenAndAddAnUnpricedLinePerProduct)
{
    TInvoiceFrm& frm = openOn(2051);
    const int invoice = serialOf(2051);
    const QDate from = QDate::currentDate().addDays(-10);
    QStringList kinds;
    int kindShown = -1;
    const auto range = [&](int kind, const std::function<int()>& thenList = {}) {
        m_questions.dialogHandler = [&, kind, thenList](QDialog& dialog) {
            if (RangeFrm && dialog.isAncestorOf(RangeFrm)) {
                kinds.clear();
                for (int i = 0; i < RangeFrm->CMBOpType()->count(); ++i)
                    kinds << RangeFrm->CMBOpType()->itemText(i);
                kindShown = RangeFrm->CMBOpType()->currentIndex();
                RangeFrm->CMBOpType()->setCurrentIndex(kind);
                RangeFrm->FromDate()->setDate(from);
                RangeFrm->ToDate()->setDate(QDate::currentDate());
                return int(mrOk);
            }
            EXPECT_EQ(&dialog, SelectFrm);
            return thenList ? thenList() : int(mrCancel);
        };
    };

    // Every note of the range that an invoice charged: KVR's note 101, without a list.
    range(0);
    frm.AddSendCompletionClick();
    EXPECT_EQ(kinds, QStringList({LangText(5874), LangText(5875)}));
    EXPECT_EQ(kindShown, 1);
    const DbCallRecord all = lastCall(u"SPL_AddSendToInvoiceCompletion;1"_s);
    EXPECT_EQ(sentList(all), u"-1"_s);
    EXPECT_EQ(paramValue(all, u"@PFromDate"_s).toDateTime(), from.startOfDay());
    const QString completions = u"SELECT group_concat(ProductCode || ':' || Weight || ':' || Total, ' ') FROM "
                                "(SELECT * FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1 AND completion = 1 "
                                "ORDER BY ProductCode)"_s.arg(invoice);
    EXPECT_EQ(scalar(completions).toString(), u"1:480.0:0.0 2:400.0:0.0"_s);
    // The note stays charged by the invoice that charged it.
    EXPECT_EQ(scalar(u"SELECT LastInvoiceSerial FROM SendH WHERE UserCode = 5 AND UserSerial = 1"_s).toInt(), 3);

    // Chosen from the list: the dialog keeps the choice; a note completed already adds nothing.
    QStringList offered;
    range(1, [&] {
        for (int i = 0; i < SelectFrm->clb1()->count(); ++i)
            offered << SelectFrm->clb1()->item(i)->text().section(u' ', 0, 0);
        return int(mrOk);
    });
    frm.AddSendCompletionClick();
    EXPECT_EQ(kindShown, 0);
    EXPECT_EQ(offered, QStringList({LangText(956), u"101"_s}));
    EXPECT_EQ(sentList(lastCall(u"SPL_AddSendToInvoiceCompletion;1"_s)), u"1"_s);
    EXPECT_EQ(scalar(completions).toString(), u"1:480.0:0.0 2:400.0:0.0"_s);
    EXPECT_EQ(frm.DQry().RecordCount(),
              scalar(u"SELECT count(*) FROM InvoiceHD WHERE UserCode = 5 AND MasterSerial = %1"_s.arg(invoice)).toInt());

    // A list cancelled sends nothing.
    const int calls = callsOf(u"SPL_AddSendToInvoiceCompletion;1"_s).size();
    range(1, [] { return int(mrCancel); });
    frm.AddSendCompletionClick();
    EXPECT_EQ(callsOf(u"SPL_AddSendToInvoiceCompletion;1"_s).size(), calls);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.join(u'\n'));
}

TEST_F(InvoiceNotesTest, AChoiceLongerThanTheProceduresTakeIsRefusedAndNothingIsSent)
{
    // Notes of five-digit keys: 700 open ones make a list over 4000 characters, 90 charged ones
    // one over 500.
    sql(u"WITH RECURSIVE n (k) AS (SELECT 10000 UNION ALL SELECT k + 1 FROM n WHERE k < 10789) "
        "INSERT INTO SendH (UserCode, UserSerial, SendNo, ClientCode, ADate, CardType, LastInvoiceSerial) "
        "SELECT 5, k, k, 1, date('now', 'localtime', '-1 days') || ' 00:00:00', 1, CASE WHEN k >= 10700 THEN 3 ELSE 0 END "
        "FROM n; "
        "INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, MarketerProductCode, Amount, Weight) "
        "SELECT 5, UserSerial, UserSerial, 1, 1, 1, 5 FROM SendH WHERE UserCode = 5 AND UserSerial >= 10000"_s);
    TInvoiceFrm& frm = openOn(2051);
    const int lines = frm.DQry().RecordCount();
    struct Case {
        const char* name;
        std::function<void()> command;
        QString procedure;
        int refusal;
    };
    const Case cases[] = {
        {"open notes", [&] { frm.AddSendClick(); }, u"SPL_AddSendToInvoice;1"_s, 5876},
        {"completions", [&] { frm.AddSendCompletionClick(); }, u"SPL_AddSendToInvoiceCompletion;1"_s, 5877},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.dialogHandler = [](QDialog& dialog) {
            if (RangeFrm && dialog.isAncestorOf(RangeFrm)) {
                RangeFrm->CMBOpType()->setCurrentIndex(1);
                RangeFrm->FromDate()->setDate(QDate::currentDate().addDays(-1));
                RangeFrm->ToDate()->setDate(QDate::currentDate().addDays(-1));
            }
            return int(mrOk);   // and "הכל" in the check list
        };
        try {
            c.command();
            ADD_FAILURE() << "a list too long was taken";
        } catch (const TDbError& e) {
            EXPECT_EQ(e.text(), LangText(c.refusal));
        }
        EXPECT_TRUE(callsOf(c.procedure).isEmpty());
    }
    EXPECT_EQ(frm.DQry().RecordCount(), lines);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SendH WHERE UserCode = 5 AND UserSerial >= 10000 AND LastInvoiceSerial >= 1"_s)
                  .toInt(), 90);
}
