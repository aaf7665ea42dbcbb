// The bank accounts screen on the demo account: a new account's bank and key and the diary's
// chooser seeing it, the fields an edit cannot blank, the delete the server refuses, captions.
#include "bankfixture.h"

#include "framework/texts/langstrings.h"

#include <QEvent>

using namespace Qt::StringLiterals;

// Drives the accounts grid with key presses and model edits, then checks the same step at up to
// three levels: the dataset's state and fields, the stored procedure calls recorded by the
// fixture, and the rows left in BankAccounts for user 5. The tests count on the demo data holding
// two accounts, keys 1 and 2. List choices and confirmations are given before the key press that
// needs them, because the dialog runs inside that press. Data or language is changed before the
// form is opened, so that the form starts from it.
class BankAccountFrmTest : public BankTest {};

// The diary is opened before the account exists, so its chooser starts with two entries and any
// later growth must come from a refresh.
TEST_F(BankAccountFrmTest, ANewAccountTakesItsKeyAndTheDiarysChooserSeesItOnceTheScreenIsLeft)
{
    TBankDiaryFrm& diaryFrm = diary();
    EXPECT_EQ(diaryFrm.cmbAccount()->count(), 2);
    TBankAccountFrm& frm = accounts();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 1));
    EXPECT_EQ(rows.FieldByName(u"LuBank"_s).asString(), u"בנק לאומי"_s);
    EXPECT_EQ(rows.FieldByName(u"BranchNo"_s).asString(), u"012"_s);
    EXPECT_EQ(cell(frm, u"MainAccount"_s).data().toString(), u"כן"_s);

    QTest::keyClick(frm.dbGrid1(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(rows.State(), dsInsert);
    EXPECT_EQ(cell(frm, u"MainAccount"_s).data().toString(), u"לא"_s);
    QString title;
    // Sets up the choice of bank 12 for the list that the next Enter opens; the title is filled in
    // while that list is up, so it can be checked only after the press.
    pickFromList(u"Code"_s, 12, nullptr, &title);
    pressEnterOn(frm, u"LuBank"_s);
    EXPECT_EQ(title, u"רשימת בנקים"_s);
    EXPECT_EQ(rows.FieldByName(u"LuBank"_s).asString(), u"בנק הפועלים"_s);
    // Enter on this column flips the value where it stands, from לא to כן, and no list choice is
    // prepared for it.
    pressEnterOn(frm, u"MainAccount"_s);
    EXPECT_EQ(cell(frm, u"MainAccount"_s).data().toString(), u"כן"_s);
    for (const auto& [field, text] : {std::pair{u"BranchNo"_s, u"007"_s}, {u"AccountNo"_s, u"55-1234"_s},
                                      {u"Name"_s, u"חשבון השקעות"_s}})
        frm.gridModel()->setData(cell(frm, field), text);
    rows.Post();
    // The names are compared in order as well as by content, so a moved parameter fails here too.
    const DbCallRecord insert = lastCall(u"SP39iA_BankAccounts;1"_s);
    EXPECT_EQ(paramNames(insert), QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PBankCode"_s, u"@BranchNo"_s,
                                               u"@PAccountNo"_s, u"@PName"_s, u"@PRemarks"_s, u"@PMainAccount"_s}));
    // Keys 1 and 2 are taken, so the new account gets 3, and the open row already shows it after
    // Post.
    EXPECT_EQ(rows.FieldByName(u"UserSerial"_s).asInteger(), 3);
    // Bank 12 comes from the list and the last 1 from the toggled main account; 007 keeps its
    // zeros, which a numeric column would lose.
    EXPECT_EQ(scalar(u"SELECT BankCode || ' ' || BranchNo || ' ' || AccountNo || ' ' || MainAccount FROM BankAccounts "
                     "WHERE UserCode = 5 AND UserSerial = 3"_s).toString(),
              u"12 007 55-1234 1"_s);

    // Left for the diary: its chooser offers the new account.
    EXPECT_EQ(diaryFrm.cmbAccount()->count(), 2);
    // The activation change is sent by hand in place of a real switch of windows. sendEvent
    // returns after the form has handled it, so the chooser can be counted on the next line.
    QEvent left(QEvent::ActivationChange);
    QApplication::sendEvent(&frm, &left);
    EXPECT_EQ(diaryFrm.cmbAccount()->count(), 3);
    EXPECT_GE(diaryFrm.cmbAccount()->findText(u"55-1234"_s), 0);
    EXPECT_EQ(diaryFrm.cmbAccount()->currentText(), u"12-345678"_s);   // the one chosen stays
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}

// The refusal has to come before the server is reached: the post fails with the column's caption
// in the message, and the update procedure is not called.
TEST_F(BankAccountFrmTest, AnEditedAccountCannotBlankItsNumbersOrName)
{
    TBankAccountFrm& frm = accounts();
    TTvADODataSet& rows = *frm.DS1();
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 2));
    struct Case {
        QString field, typed, message;
    };
    // Values made of spaces count as blank too, both the three spaces in the name and the single
    // one in the branch.
    const Case cases[] = {
        {u"Name"_s, u""_s, u"Field 'שם החשבון' must have a value"_s},
        {u"Name"_s, u"   "_s, u"Field 'שם החשבון' must have a value"_s},
        {u"AccountNo"_s, u""_s, u"Field 'מספר חשבון' must have a value"_s},
        {u"BranchNo"_s, u" "_s, u"Field 'סניף' must have a value"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + u" as '"_s + c.typed + u"'"_s).toStdString());
        m_calls.clear();
        frm.gridModel()->setData(cell(frm, c.field), c.typed);
        EXPECT_EQ(postRefusal(rows), c.message);
        // A refused post leaves the row in edit, so each case ends with Cancel; otherwise the
        // blank would still be there when the next field is tried.
        EXPECT_EQ(rows.State(), dsEdit);
        EXPECT_TRUE(callsOf(u"SP39u_BankAccounts;1"_s).isEmpty());
        rows.Cancel();
    }
    EXPECT_EQ(scalar(u"SELECT BranchNo || ' ' || AccountNo || ' ' || Name FROM BankAccounts WHERE UserCode = 5 "
                     "AND UserSerial = 2"_s).toString(),
              u"645 98765-4 חשבון ספקים"_s);

    // An optional field on the same row posts normally, which shows that the blanks caused the
    // refusals above and not the row itself.
    frm.gridModel()->setData(cell(frm, u"Remarks"_s), u"לתשלומי ספקים"_s);
    rows.Post();
    EXPECT_EQ(paramNames(lastCall(u"SP39u_BankAccounts;1"_s)),
              QStringList({u"@PUser"_s, u"@PSerial"_s, u"@PBankCode"_s, u"@BranchNo"_s, u"@PAccountNo"_s, u"@PName"_s,
                           u"@PRemarks"_s, u"@PMainAccount"_s}));
    EXPECT_EQ(scalar(u"SELECT Remarks FROM BankAccounts WHERE UserCode = 5 AND UserSerial = 2"_s).toString(),
              u"לתשלומי ספקים"_s);
}

TEST_F(BankAccountFrmTest, AnAccountWithLinesStaysWithTheServersReason)
{
    // Account 2 loses its diary lines so that one account can be refused and the other deleted in
    // the same test.
    sql(u"DELETE FROM BankDiary WHERE UserCode = 5 AND AccountCode = 2"_s);
    TBankAccountFrm& frm = accounts();
    TTvADODataSet& rows = *frm.DS1();
    const int lines = scalar(u"SELECT count(*) FROM BankDiary WHERE UserCode = 5 AND AccountCode = 1"_s).toInt();
    // With no lines on account 1 the delete would have no reason to be refused, so the test stops
    // here.
    ASSERT_GT(lines, 0);
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 1));
    questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    // The server's text carries the count read above: with 4 lines it ends in (4).
    EXPECT_EQ(questions.errors,
              QStringList({u"לא ניתן למחוק את חשבון הבנק, עדיין רשומות בו: תנועות ביומן הבנק (%1)"_s.arg(lines)}));
    EXPECT_EQ(rows.RecordCount(), 2);
    EXPECT_TRUE(rows.Locate(u"UserSerial"_s, 1));
    EXPECT_EQ(scalar(u"SELECT count(*) FROM BankAccounts WHERE UserCode = 5"_s).toInt(), 2);

    // The account with no lines goes.
    questions.errors.clear();
    // A failed Locate must stop the test, since the delete key acts on whichever row is current.
    ASSERT_TRUE(rows.Locate(u"UserSerial"_s, 2));
    questions.answer(mrYes);
    QTest::keyClick(frm.dbGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
    EXPECT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(scalar(u"SELECT group_concat(UserSerial) FROM BankAccounts WHERE UserCode = 5"_s).toString(), u"1"_s);
}

TEST_F(BankAccountFrmTest, OtherLanguagesTakeTheTextsByNumber)
{
    connectIn(2);
    TBankAccountFrm& frm = accounts();
    EXPECT_EQ(frm.windowTitle(), u"Bank Accounts"_s);
    EXPECT_EQ(titles(frm), QStringList({u"Bank"_s, u"Branch"_s, u"Account number"_s, u"Account name"_s,
                                   u"Main Account"_s, u"Remarks"_s}));
    ASSERT_TRUE(frm.DS1()->Locate(u"UserSerial"_s, 2));
    // The language reaches looked-up data as well as captions: the bank's name and the yes/no text
    // change with it.
    EXPECT_EQ(frm.DS1()->FieldByName(u"LuBank"_s).asString(), u"Bank Hapoalim"_s);
    EXPECT_EQ(cell(frm, u"MainAccount"_s).data().toString(), u"No"_s);
    frm.gridModel()->setData(cell(frm, u"Name"_s), u""_s);
    EXPECT_EQ(postRefusal(*frm.DS1()), u"Field 'Account name' must have a value"_s);
    frm.DS1()->Cancel();
    EXPECT_TRUE(questions.errors.isEmpty()) << questions.errors.join(u"; "_s).toStdString();
}
