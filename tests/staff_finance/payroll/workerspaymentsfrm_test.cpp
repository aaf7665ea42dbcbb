// The advances of the hub's month on the real local database: a typed payment's key and month,
// the payment for many workers, and the entries that write nothing.
#include "payrollfixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

class WorkersPaymentsFrmTest : public PayrollTest {
protected:
    // The registry hands out the screen by its class name. The hub has to be open first, because
    // the screen takes its year and month from there.
    TWorkersPaymentsFrm& open()
    {
        auto* frm = qobject_cast<TWorkersPaymentsFrm*>(
            ScreenRegistry::instance().single(u"TWorkersPaymentsFrm"_s, *data().Conn1));
        EXPECT_NE(frm, nullptr);
        frm->show();
        return *frm;
    }
    // The criteria dialog answers OK with these entries.
    void bulk(TWorkersPaymentsFrm& frm, const QString& workers, const QString& sum, QStringList* labels = nullptr)
    {
        // The lambda copies its captures and runs while the dialog is up, so the labels it reads
        // are the words this screen lent to the shared dialog.
        questions.dialogHandler = [=](QDialog&) {
            if (labels)
                *labels << RangeFrm->lblShonot()->text() << RangeFrm->lblSum()->text() << RangeFrm->FromDateLbl()->text();
            RangeFrm->WorkersCodes = workers;
            RangeFrm->edtSum()->setText(sum);
            RangeFrm->edtShonot()->setText(u"מקדמה לחג"_s);
            RangeFrm->FromDate()->setDate(QDate(2011, 5, 12));
            return int(mrOk);
        };
        QTest::mouseClick(frm.lblBulkPayments(), Qt::LeftButton);
        // The click returns only after the dialog has been answered, so the handler can be dropped
        // here and cannot answer a later dialog.
        questions.dialogHandler = nullptr;
    }
    // Counts the whole year, so a payment that landed in a wrong month of 2011 would show too.
    int payments() { return count(u"WorkersPayments WHERE UserCode = 5 AND AYear = 2011"_s); }
};

TEST_F(WorkersPaymentsFrmTest, TypedPaymentTakesAKeyAndStaysInItsMonth)
{
    auto& hubFrm = hub(2011, 5);
    TWorkersPaymentsFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), u"מקדמות      מאי - 2011"_s);
    TTvADODataSet& rows = *frm.DS1();
    EXPECT_EQ(rows.RecordCount(), 0);
    // Ctrl+Enter in the grid starts the new row that the next lines fill.
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
    rows.FieldByName(u"WorkerCode"_s).setValue(3);
    rows.FieldByName(u"ADate"_s).setValue(QDateTime(QDate(2011, 5, 9), QTime(0, 0)));
    // The lookup name follows the worker code at once, before anything is saved.
    EXPECT_EQ(rows.FieldByName(u"LuEngName"_s).asString(), u"Somchai"_s);
    m_calls.clear();
    try {
        // The sum is required and still missing. Post throws before any call is made and leaves
        // the row in editing, so the sum can be added below and the same row posted again.
        rows.Post();
        ADD_FAILURE() << "posted";
    } catch (const TDbError& e) {
        EXPECT_EQ(e.userText(), u"Field 'סכום' must have a value"_s);
    }
    EXPECT_TRUE(m_calls.isEmpty());
    rows.FieldByName(u"TotMoney"_s).setValue(600.0);
    // The key is one above the user's highest over all months and years. It is read before the
    // post, since afterwards the new row would itself be the highest.
    const int key = scalar(u"SELECT max(UserSerial) + 1 FROM WorkersPayments WHERE UserCode = 5"_s).toInt();
    rows.Post();
    const DbCallRecord insert = lastCall(u"SP23i_workersPayments;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PWorker"_s, u"@PYear"_s, u"@PMonth"_s,
                                               u"@PDate"_s, u"@PTotMoney"_s, u"@PRemarks"_s}));
    EXPECT_EQ(paramValue(insert, u"@PSerial"_s).toInt(), key);
    // The key given at the insert also comes back into the row; the later edit needs it to find
    // the payment.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), key);

    // The hub moves on; an edit sends no month and the payment stays in May.
    hubFrm.cmbMonth()->setCurrentIndex(6);
    rows.Edit();
    rows.FieldByName(u"TotMoney"_s).setValue(650.0);
    rows.Post();
    const DbCallRecord update = lastCall(u"SP23u_workersPayments;1"_s);
    // Unlike the insert, the update has no @PYear or @PMonth. The hub stands on July by now (index
    // 6), and sending its month would move the payment there.
    EXPECT_EQ(paramNames(update),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PWorker"_s, u"@PDate"_s, u"@PTotMoney"_s, u"@PRemarks"_s}));
    EXPECT_EQ(scalar(u"SELECT AMonth || ' ' || TotMoney FROM WorkersPayments WHERE UserCode = 5 AND UserSerial = %1"_s
                         .arg(key)).toString(),
              u"5 650.0"_s);
}

TEST_F(WorkersPaymentsFrmTest, BulkPaysEachChosenWorkerUnderItsOwnKey)
{
    hub(2011, 5);
    TWorkersPaymentsFrm& frm = open();
    // The dialog's own wording, taken before this screen changes it, to compare with what is left
    // afterwards.
    const QString shonot = EnsureRangeFrm().lblShonot()->text();
    QStringList labels;
    const int first = scalar(u"SELECT max(UserSerial) + 1 FROM WorkersPayments WHERE UserCode = 5"_s).toInt();
    bulk(frm, u"4,9"_s, u"500"_s, &labels);
    EXPECT_EQ(labels, QStringList({u"נושא"_s, u"סכום לעובד"_s, u"תאריך תשלום"_s}));
    EXPECT_EQ(RangeFrm->lblShonot()->text(), shonot);   // the shared dialog gets its words back
    const QList<DbCallRecord> inserts = callsOf(u"SP23i_workersPayments;1"_s);
    ASSERT_EQ(inserts.size(), 2);
    EXPECT_EQ(paramValue(inserts[0], u"@PSerial"_s).toInt(), first);
    // Each worker takes the next free key, so one run gives first and first + 1, never one key for
    // both.
    EXPECT_EQ(paramValue(inserts[1], u"@PSerial"_s).toInt(), first + 1);
    // Sorting by key shows the order in which the payments were made: the choice was 4,9 but
    // worker 9 was paid first.
    EXPECT_EQ(scalar(u"SELECT group_concat(WorkerCode || ' ' || TotMoney || ' ' || date(ADate) || ' ' || AMonth || ' ' "
                     "|| Remarks, '; ') FROM (SELECT * FROM WorkersPayments WHERE UserCode = 5 AND AYear = 2011 "
                     "ORDER BY UserSerial)"_s).toString(),
              u"9 500.0 2011-05-12 5 מקדמה לחג; 4 500.0 2011-05-12 5 מקדמה לחג"_s);   // in the list's order, by name
    EXPECT_EQ(frm.DS1()->RecordCount(), 2);

    // No choice pays the active workers only.
    sql(u"DELETE FROM WorkersPayments WHERE UserCode = 5 AND AYear = 2011"_s);
    bulk(frm, u""_s, u"100"_s);
    EXPECT_EQ(payments(), count(u"Workers WHERE UserCode = 5 AND Active = 1"_s));
    // Worker 4 was paid above when chosen by code, but is not active and gets nothing when no one
    // is chosen.
    EXPECT_EQ(count(u"WorkersPayments WHERE UserCode = 5 AND AYear = 2011 AND WorkerCode = 4"_s), 0);
}

TEST_F(WorkersPaymentsFrmTest, WrongSumOrYearWritesNothing)
{
    auto& hubFrm = hub(2011, 5);
    TWorkersPaymentsFrm& frm = open();
    struct Case {
        const char* name;
        QString sum, year, error;
    };
    // The case of the wrong year carries a good sum, and the wrong sums a good year, so each
    // message has one possible cause. The missing sum gives the same required-field message as a
    // typed row.
    const Case cases[] = {
        {"a sum of letters", u"abc"_s, u"2011"_s, u"הסכום \"abc\" אינו מספר"_s},
        {"no sum", u""_s, u"2011"_s, u"Field 'סכום' must have a value"_s},
        {"a year of letters", u"500"_s, u"20x4"_s, u"השנה \"20x4\" אינה מספר"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hubFrm.edtYear()->setText(c.year);
        questions.errors.clear();
        m_calls.clear();
        // The choice names two workers, yet one error is expected: the run stops at the first
        // failure and does not repeat it per worker.
        bulk(frm, u"4,9"_s, c.sum);
        EXPECT_EQ(questions.errors, QStringList({c.error}));
        EXPECT_TRUE(callsOf(u"SP23i_workersPayments;1"_s).isEmpty());
        EXPECT_EQ(payments(), 0);
        EXPECT_EQ(frm.DS1()->RecordCount(), 0);
        // A row begun for the payment must be cancelled on failure; left in editing, it would
        // still be pending when the next case starts.
        EXPECT_EQ(frm.DS1()->State(), dsBrowse);
    }
}
