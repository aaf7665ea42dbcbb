// The bank diary on the demo account: the sign a new line takes, the sign button, the pickers of
// the columns and the subject they lock, the account and date the lines are read by, colours and
// captions.
#include "bankfixture.h"

#include "framework/texts/langstrings.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// Works the diary form as a user would, with buttons, keys and cells, and compares the outcome
// with the BankDiary rows of user 5 and with the procedure calls recorded in m_calls. Lines are
// put in with addLine before diary() opens the form, or typed through typeNewLine once it is open.
// The form reads one account from a value date onwards, and the lines must fall in that range to
// be seen. Questions, errors and list choices go through the shared questions object, so answers
// are prepared before the key or click, and its records are cleared where a test counts them.
class BankDiaryFrmTest : public BankTest {
protected:
    // Emptying the diary lets the tests hand out small keys such as 1 and 2 themselves and expect
    // exact record counts. The base set-up goes first because the delete needs the database.
    void SetUp() override
    {
        BankTest::SetUp();
        // The demo's lines stand around this month: each test reads the lines it writes.
        sql(u"DELETE FROM BankDiary WHERE UserCode = 5"_s);
    }
    // "הוסף" with the sign chosen, the amount typed in its cell, a supplier and a value date.
    void typeNewLine(TBankDiaryFrm& frm, const QString& amount, bool receipt)
    {
        (receipt ? frm.rbReceipt() : frm.rbPayment())->setChecked(true);
        QTest::mouseClick(frm.btnAdd(), Qt::LeftButton);
        TTvADODataSet& lines = *frm.DS1();
        // A fatal assertion leaves only this helper, so the calling test carries on after it.
        ASSERT_EQ(lines.State(), dsInsert);
        frm.gridModel()->setData(cell(frm, u"TotMoney"_s), amount);
        lines.FieldByName(u"SupplierCode"_s).setValue(2);
        lines.FieldByName(u"ValueDate"_s).setValue(QDate::currentDate().addDays(10).startOfDay());
        lines.Post();
    }
    // Joins six columns into one text, for example "-50.0 1 1 3 0" and the date. In SQLite joining
    // with a NULL gives NULL, so one missing value empties the whole text and the comparison
    // fails.
    QString stored(int serial)
    {
        return scalar(u"SELECT TotMoney || ' ' || AccountCode || ' ' || PaymentSourceCode || ' ' || PaymentMethodCode "
                      "|| ' ' || Payed || ' ' || date(ADate) FROM BankDiary WHERE UserCode = 5 AND UserSerial = %1"_s
                          .arg(serial)).toString();
    }
};

TEST_F(BankDiaryFrmTest, ANewLineTakesTheSignOfWhatIsAddedAndAnEditKeepsTheTypedOne)
{
    TBankDiaryFrm& frm = diary();
    EXPECT_EQ(frm.cmbAccount()->currentText(), u"12-345678"_s);
    EXPECT_EQ(frm.cmbDate()->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_TRUE(frm.rbPayment()->isChecked());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    struct Case {
        const char* name;
        QString typed;
        bool receipt;
        QString stored;   // the amount, account, source, method, cleared and date
    };
    // Typed sign and chosen kind are crossed, and the kind alone decides: 50 as a payment is
    // stored as -50.0, and -50 as a receipt as 50.0. The 1 1 3 0 after the amount are account,
    // source, method and cleared, which typeNewLine leaves to the form.
    const Case cases[] = {
        {"a payment typed positive", u"50"_s, false, u"-50.0 1 1 3 0 "_s + today},
        {"a receipt typed negative", u"-50"_s, true, u"50.0 1 1 3 0 "_s + today},
        {"a payment typed negative", u"-70"_s, false, u"-70.0 1 1 3 0 "_s + today},
        {"a receipt typed positive", u"80"_s, true, u"80.0 1 1 3 0 "_s + today},
    };
    int receipt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        typeNewLine(frm, c.typed, c.receipt);
        const DbCallRecord insert = lastCall(u"SP42i_BankDiary;1"_s);
        EXPECT_EQ(paramNames(insert),
                  QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PAccountCode"_s, u"@PTotMoney"_s, u"@PSupplierCode"_s,
                               u"@PPaymentSubject"_s, u"@PInvoiceNo"_s, u"@PProductsOrderSerial"_s,
                               u"@PPaymentMethodCode"_s, u"@PCertificate"_s, u"@PCardNo"_s, u"@PADate"_s,
                               u"@PValueDate"_s, u"@PRemarks"_s, u"@PPayed"_s, u"@PInvoiceSerial"_s,
                               u"@PPaymentSourceCode"_s, u"@PPaymentSubjectCode"_s, u"@PReceipt"_s}));
        // The dataset stays on the posted line, so its key can be read here and used to find the
        // stored row.
        const int serial = frm.DS1()->FieldByName(u"UserSerial"_s).asInteger();
        EXPECT_GT(serial, 0);
        EXPECT_EQ(stored(serial).toStdString(), c.stored.toStdString());
        // Keeps the key of the first receipt, the 50.0 of the second case, for the colour check
        // below. Zero can mean none yet because the keys are above zero.
        if (c.receipt && receipt == 0)
            receipt = serial;
    }

    // An edit keeps the sign typed, whichever kind of line is chosen for new ones.
    TTvADODataSet& lines = *frm.DS1();
    // The current line is still the last one added, the receipt of 80. It is edited to -20 while
    // receipts are chosen, so a form that applied the kind to edits would store 20.
    const int serial = lines.FieldByName(u"UserSerial"_s).asInteger();
    frm.rbReceipt()->setChecked(true);
    lines.Edit();
    frm.gridModel()->setData(cell(frm, u"TotMoney"_s), u"-20"_s);
    lines.Post();
    const DbCallRecord update = lastCall(u"SP42u_BankDiary;1"_s);
    EXPECT_EQ(paramNames(update).mid(0, 3), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PAccountCode"_s}));
    // An update carries as many parameters as the insert, 19, and begins with the same three.
    EXPECT_EQ(paramNames(update).size(), 19);
    EXPECT_EQ(stored(serial).toStdString(), (u"-20.0 1 1 3 0 "_s + today).toStdString());

    // Payments in red, receipts in blue.
    EXPECT_EQ(cell(frm, u"TotMoney"_s).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // Moves to the receipt first, since cell() gives the cell of the current record.
    ASSERT_TRUE(lines.Locate(u"UserSerial"_s, receipt));
    EXPECT_EQ(cell(frm, u"TotMoney"_s).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_EQ(cell(frm, u"TotMoney"_s).data().toString(), u"50.00"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}

TEST_F(BankDiaryFrmTest, TheSignButtonTurnsASavedLineAfterAskingAndLeavesANewOneAlone)
{
    // The arguments are the account, the line's key, the amount and the value date.
    addLine(1, 1, 30, QDate::currentDate());
    TBankDiaryFrm& frm = diary();
    TTvADODataSet& lines = *frm.DS1();
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_EQ(frm.btnChangeSign()->toolTip(), u"שנוי סימן הסכום (+/-)"_s);

    struct Case {
        const char* name;
        int answer;
        double stored;
    };
    // The cases build on each other and their order matters: no leaves 30, yes turns it to -30,
    // and the second yes turns that back to 30.
    const Case cases[] = {{"no", mrNo, 30}, {"yes", mrYes, -30}, {"yes again", mrYes, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.asked.clear();
        questions.answer(c.answer);
        QTest::mouseClick(frm.btnChangeSign(), Qt::LeftButton);
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_EQ(questions.asked[0].text, u"?פעולה זו תהפוך סימן לסכום בשורה הנוכחית, האם להמשיך"_s);
        // The new sign is already saved when the click returns, with no edit left open for the
        // user to post.
        EXPECT_EQ(lines.State(), dsBrowse);
        EXPECT_EQ(scalar(u"SELECT TotMoney FROM BankDiary WHERE UserCode = 5 AND UserSerial = 1"_s).toDouble(), c.stored);
    }

    // A line not saved yet: nothing is asked and nothing written.
    QTest::mouseClick(frm.btnAdd(), Qt::LeftButton);
    lines.FieldByName(u"TotMoney"_s).setValue(40.0);
    questions.asked.clear();
    // Cleared after the add button, so that calls made while starting the line are not taken for
    // the sign button's.
    m_calls.clear();
    QTest::mouseClick(frm.btnChangeSign(), Qt::LeftButton);
    EXPECT_TRUE(questions.asked.isEmpty());
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(lines.State(), dsInsert);
    EXPECT_EQ(lines.FieldByName(u"TotMoney"_s).asFloat(), 40.0);
    // Dropping the unsaved line brings the grid back to the saved one, which the delete below is
    // meant for.
    lines.Cancel();

    // The saved line deleted, once confirmed.
    questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(paramNames(lastCall(u"SP42d_BankDiary;1"_s)), QStringList({u"@PUser"_s, u"@PSerial"_s}));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5"_s).toInt(), 0);
    EXPECT_TRUE(lines.IsEmpty());
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}

TEST_F(BankDiaryFrmTest, ThePayerPickerListsTheSourcesActiveRowsAndNeedsASource)
{
    // Supplier 3 is switched off before the form opens, and must be missing from the offered keys.
    sql(u"UPDATE Suppliers SET Active = 0 WHERE UserCode = 5 AND UserSerial = 3"_s);
    addLine(1, 1, -100, QDate::currentDate());
    TBankDiaryFrm& frm = diary();
    TTvADODataSet& lines = *frm.DS1();
    QStringList offered;
    QString title;

    // Suppliers in use (3 is not), under the list's title; the one chosen is named in the row.
    pickFromList(u"UserSerial"_s, 2, &offered, &title);
    // Enter opens the list, where the prepared choice takes key 2 and records the keys offered and
    // the title.
    pressEnterOn(frm, u"LuSupplier"_s);
    EXPECT_EQ(title, u"רשימת ספקים/לקוחות"_s);
    EXPECT_EQ(offered, QStringList({u"1"_s, u"2"_s}));
    // Choosing from a list puts the row in edit but does not post it; everything picked below is
    // saved by one Post.
    EXPECT_EQ(lines.State(), dsEdit);
    EXPECT_EQ(lines.FieldByName(u"LuSupplier"_s).asString(), u"הגנת הצומח בע\"מ"_s);

    // The clients once the source is; the client no longer in use (4) is not offered.
    pickFromList(u"Code"_s, 2, nullptr, &title);
    pressEnterOn(frm, u"LuPaymentSource"_s);
    EXPECT_EQ(title, u"מקור התשלום"_s);
    EXPECT_EQ(lines.FieldByName(u"LuPaymentSource"_s).asString(), u"לקוחות"_s);
    pickFromList(u"UserSerial"_s, 3, &offered);
    // The same column now lists another table. Key 3 can be chosen here although supplier 3 is
    // inactive, because it is now a client's key.
    pressEnterOn(frm, u"LuSupplier"_s);
    EXPECT_EQ(offered, QStringList({u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(lines.FieldByName(u"LuSupplier"_s).asString(), u"מרכול הכפר"_s);

    // Tab from the source leads to the payer.
    selectColumn(frm, u"LuPaymentSource"_s);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Tab);
    // The grid knows only a column number, so the model turns it into the field's name; the check
    // then does not depend on where the column stands.
    EXPECT_EQ(frm.gridModel()->fieldAt(frm.dbGrid1()->currentIndex().column())->fieldName(), u"LuSupplier"_s);

    // The method's list, and the clearing toggled.
    pickFromList(u"Code"_s, 4, nullptr, &title);
    pressEnterOn(frm, u"LuPaymentMethod"_s);
    EXPECT_EQ(title, u"צורות תשלום"_s);
    EXPECT_EQ(lines.FieldByName(u"LuPaymentMethod"_s).asString(), u"כרטיס אשראי"_s);
    // Clearing is flipped by Enter directly, like the main account flag on the accounts screen.
    pressEnterOn(frm, u"Payed"_s);
    EXPECT_EQ(cell(frm, u"Payed"_s).data().toString(), u"כן"_s);
    lines.Post();
    // All four choices arrive together: source 2, payer 3, method 4 and cleared 1.
    EXPECT_EQ(scalar(u"SELECT PaymentSourceCode || ' ' || SupplierCode || ' ' || PaymentMethodCode || ' ' || Payed "
                     "FROM BankDiary WHERE UserCode = 5 AND UserSerial = 1"_s).toString(),
              u"2 3 4 1"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();

    // No source: the message, and the payer stays.
    questions.dialogHandler = nullptr;
    lines.Edit();
    // The source is made null, not set to another code, so there is no table to list payers from.
    lines.FieldByName(u"PaymentSourceCode"_s).clear();
    pressEnterOn(frm, u"LuSupplier"_s);
    EXPECT_EQ(questions.errors, QStringList({u"לא נבחר מקור תשלום"_s}));
    // Client 3 from the earlier post is still there, so the refused press changed nothing in the
    // row.
    EXPECT_EQ(lines.FieldByName(u"SupplierCode"_s).asInteger(), 3);
    lines.Cancel();
}

TEST_F(BankDiaryFrmTest, AChosenSubjectFillsTheTextAndLocksItAndSubjectZeroLeavesItFree)
{
    sql(u"INSERT INTO InvoiceSubjects (UserCode, UserSerial, Name) VALUES (5, 7, 'דלק ושמנים לטרקטורים')"_s);
    addLine(1, 1, -100, QDate::currentDate());
    // A second line without a chosen subject gives Next and Prior something to contrast with the
    // first.
    addLine(1, 2, -200, QDate::currentDate().addDays(1));
    TBankDiaryFrm& frm = diary();
    TTvADODataSet& lines = *frm.DS1();
    ASSERT_TRUE(lines.Locate(u"UserSerial"_s, 1));
    // Asks the model about the current row each time it is called, so the answer can change after
    // a choice or a move without the form being reopened.
    const auto typeable = [&] { return bool(frm.gridModel()->flags(cell(frm, u"PaymentSubject"_s)) & Qt::ItemIsEditable); };
    EXPECT_TRUE(typeable());

    QString title;
    pickFromList(u"UserSerial"_s, 7, nullptr, &title);
    pressEnterOn(frm, u"PaymentSubject"_s);
    EXPECT_EQ(title, u"רשימת נושאים"_s);
    EXPECT_EQ(lines.FieldByName(u"PaymentSubject"_s).asString(), u"דלק ושמנים לטרקטורים"_s.left(20));
    // The lock is in force from the moment of choosing, before the line is posted.
    EXPECT_FALSE(typeable());
    lines.Post();
    // The row stores the subject's code and a copy of its text, cut to 20 characters.
    EXPECT_EQ(scalar(u"SELECT PaymentSubjectCode || ' ' || PaymentSubject FROM BankDiary WHERE UserCode = 5 "
                     "AND UserSerial = 1"_s).toString(),
              u"7 "_s + u"דלק ושמנים לטרקטורים"_s.left(20));
    // Locked by the row's own subject, line by line.
    lines.Next();
    EXPECT_TRUE(typeable());
    lines.Prior();
    EXPECT_FALSE(typeable());

    // Subject 0 ("אחר") frees the text for typing.
    pickFromList(u"UserSerial"_s, 0);
    pressEnterOn(frm, u"PaymentSubject"_s);
    // Zero is a real code in the row and not a null, and it must leave the text open to typing.
    EXPECT_EQ(lines.FieldByName(u"PaymentSubjectCode"_s).asInteger(), 0);
    EXPECT_TRUE(typeable());
    frm.gridModel()->setData(cell(frm, u"PaymentSubject"_s), u"דלק"_s);
    lines.Post();
    EXPECT_EQ(scalar(u"SELECT PaymentSubjectCode || ' ' || PaymentSubject FROM BankDiary WHERE UserCode = 5 "
                     "AND UserSerial = 1"_s).toString(),
              u"0 דלק"_s);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}

TEST_F(BankDiaryFrmTest, LinesAreReadByTheAccountAndTheValueDate)
{
    // Matches the date the form opens with, so the lines below can be placed just before it, on it
    // and after it.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    addLine(1, 1, -10, first.addDays(-1));
    addLine(1, 2, -20, first);
    addLine(2, 3, 30, first.addDays(3));
    TBankDiaryFrm& frm = diary();
    TTvADODataSet& lines = *frm.DS1();
    // Walks the dataset to its end and so moves the cursor; code that follows finds the last row
    // current.
    const auto serials = [&] {
        QStringList keys;
        for (lines.First(); !lines.Eof(); lines.Next())
            keys << lines.FieldByName(u"UserSerial"_s).asString();
        return keys;
    };
    EXPECT_EQ(serials(), QStringList({u"2"_s}));

    m_calls.clear();
    // Choosing by the account's number starts a new read, yet the procedure receives the account's
    // key, 2.
    frm.cmbAccount()->setCurrentIndex(frm.cmbAccount()->findText(u"98765-4"_s));
    const DbCallRecord read = lastCall(u"SP42s_BankDiary;1"_s);
    EXPECT_EQ(paramNames(read), QStringList({u"@PUser"_s, u"@PAccount"_s, u"@PValueDate"_s}));
    EXPECT_EQ(paramValue(read, u"@PAccount"_s).toInt(), 2);
    EXPECT_EQ(serials(), QStringList({u"3"_s}));
    // A new line is the account's shown.
    QTest::mouseClick(frm.btnAdd(), Qt::LeftButton);
    EXPECT_EQ(lines.FieldByName(u"AccountCode"_s).asInteger(), 2);
    lines.Cancel();

    frm.cmbAccount()->setCurrentIndex(frm.cmbAccount()->findText(u"12-345678"_s));
    frm.cmbDate()->setDate(first.addDays(-1));
    EXPECT_EQ(serials(), QStringList({u"1"_s, u"2"_s}));

    // A refresh keeps the account and the date, and reads the payers again.
    sql(u"UPDATE Suppliers SET Name = 'ספק שהוחלף' WHERE UserCode = 5 AND UserSerial = 1"_s);
    frm.btnRetryClick();
    EXPECT_EQ(frm.cmbAccount()->currentText(), u"12-345678"_s);
    EXPECT_EQ(serials(), QStringList({u"1"_s, u"2"_s}));
    // Read on the last row that serials() left current; the new name shows that the refresh
    // reloaded the payers and not just the lines.
    EXPECT_EQ(lines.FieldByName(u"LuSupplier"_s).asString(), u"ספק שהוחלף"_s);

    // With no account to read, a date changes nothing.
    sql(u"DELETE FROM BankDiary WHERE UserCode = 5"_s);
    sql(u"DELETE FROM BankAccounts WHERE UserCode = 5"_s);
    frm.btnRetryClick();
    // With no accounts left the refresh leaves the dataset closed, and neither the date nor the
    // add button below may open it.
    EXPECT_FALSE(lines.Active());
    m_calls.clear();
    frm.cmbDate()->setDate(first.addDays(-5));
    EXPECT_TRUE(callsOf(u"SP42s_BankDiary;1"_s).isEmpty());
    QTest::mouseClick(frm.btnAdd(), Qt::LeftButton);
    EXPECT_FALSE(lines.Active());
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}

TEST_F(BankDiaryFrmTest, EnglishTitlesAndTexts)
{
    // The language is chosen before the line and the form are made, so captions, list names and
    // messages can all be checked in it.
    connectIn(2);
    addLine(1, 1, -10, QDate::currentDate());
    TBankDiaryFrm& frm = diary();
    EXPECT_EQ(frm.windowTitle(), u"Bank transactions diary"_s);
    EXPECT_EQ(frm.rgAddAs()->title(), u"Add as"_s);
    EXPECT_EQ(frm.rbReceipt()->text(), u"Receipt"_s);
    EXPECT_EQ(frm.btnChangeSign()->text(), u"Reverse sign"_s);
    EXPECT_EQ(titles(frm), QStringList({u"Amount"_s, u"Source"_s, u"Supplier/client"_s, u"Subject"_s, u"Date"_s,
                                   u"Value date"_s, u"Invoice no."_s, u"Payment method"_s, u"Reference"_s,
                                   u"Cleared"_s, u"Card no."_s, u"Receipt no."_s, u"Remarks"_s}));
    EXPECT_EQ(frm.DS1()->FieldByName(u"LuPaymentSource"_s).asString(), u"Suppliers"_s);
    EXPECT_EQ(frm.DS1()->FieldByName(u"LuPaymentMethod"_s).asString(), u"Bank transfer"_s);
    EXPECT_EQ(cell(frm, u"Payed"_s).data().toString(), u"No"_s);
    // A missing value names its column in the language.
    QTest::mouseClick(frm.btnAdd(), Qt::LeftButton);
    // Amount and supplier are filled in and the value date is left out, so the refusal can name
    // that one column.
    frm.DS1()->FieldByName(u"TotMoney"_s).setValue(5.0);
    frm.DS1()->FieldByName(u"SupplierCode"_s).setValue(1);
    EXPECT_EQ(postRefusal(*frm.DS1()), u"Field 'Value date' must have a value"_s);
    frm.DS1()->Cancel();
}
