// The note's commands on the demo account, run from the note menu and the links as the user runs
// them: reopening, the return note, not for debit, the marketer's note made internal, copies, the
// pick activity behind the note and box labels for every line.
#include "sendfixture.h"
#include "../labels/labelsfixture.h"

#include "crop_records/activities/diaryworkeditaddfrm.h"
#include "crop_records/diaries/diaryworkfrm.h"
#include "crop_records/register.h"
#include "framework/pickers/rangefrm.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"

#include <QInputDialog>
#include <QMenu>

// The tests run a note's commands the way the window offers them, through the popup menu's actions
// or the link labels, and then compare the messages shown with what the database holds. A test
// writes the note's state straight into SendH or SendHD and opens or refreshes a window
// afterwards, so that the window reads the new state. Answers to the coming questions are queued
// in m_questions before the command runs, because its dialogs are answered while it is still
// running. Results are read back by SQL instead of from the window, and m_calls shows which stored
// procedures were called.
class SendCommandsTest : public SendTest {
protected:
    void SetUp() override
    {
        SendTest::SetUp();
        // The base setup fills the m_registry member for the command table. The shared registry is
        // a separate object, so the label and diary screens are registered there as well.
        registerProduceScreens(ScreenRegistry::instance());
        registerCropRecordsScreens(ScreenRegistry::instance());
    }
    void TearDown() override
    {
        // These windows are held by global pointers and not by the test, so they go before the
        // base class closes the note windows and the database. Deleting a null pointer does
        // nothing, which covers the tests that opened none of them.
        delete DiaryWorkEditAddFrm;
        delete DiaryWorkFrm;
        delete GrowerStickersCreateFrm;
        SendTest::TearDown();
    }

    // The command as the note menu offers it.
    static void run(TSendFrm& frm, QAction* command)
    {
        // The popup handler sets which items are enabled for the current note, so it has to run
        // before the check. Triggering a disabled QAction does nothing, and without the assertion
        // a blocked command would look like one that ran and changed nothing.
        frm.PopupMenu1Popup();
        ASSERT_TRUE(command->isEnabled()) << qPrintable(command->objectName());
        command->trigger();
    }
    static void click(TSendFrm& frm, const char* link)
    {
        auto* l = frm.findChild<QLabel*>(QString::fromLatin1(link));
        // The null check comes first, so a misspelt name fails here with the name printed. An
        // ASSERT leaves just this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(l && l->isEnabled()) << link;
        Q_EMIT l->linkActivated(u"#"_s);
    }
    // The fields argument is any SQL expression, not just one column: "CardType || '/' || Closed"
    // on a closed internal note gives "1/1". A null in such a chain makes the whole result null,
    // which reads as an empty string.
    QVariant header(int serial, const char* fields)
    {
        return scalar(u"SELECT %1 FROM SendH WHERE UserCode = 5 AND UserSerial = %2"_s.arg(QString::fromLatin1(fields))
                          .arg(serial));
    }
    // Keeps the order in which the questions came, so one comparison checks their texts, their
    // number and their sequence.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const Question& q : m_questions.asked)
            texts << q.text;
        return texts;
    }
    // Clears what was recorded, not the answers queued or the dialog handler. Commands run in turn
    // on one fixture, and old entries would otherwise count for the next one.
    void forget()
    {
        m_questions.asked.clear();
        m_questions.errors.clear();
    }
    // KVR's product of the grower's for KVR's own product of that code.
    void marketedAs(int serial, int extProduct)
    {
        sql(u"INSERT INTO MarketersProducts (UserCode, UserSerial, Name, MarketerCode, MarketerProductCode, Active) "
            "VALUES (5, %1, 'מוצר %2', 104, %2, 1)"_s.arg(serial).arg(extProduct));
        // Closing the query makes its next use read the table again, with the row just inserted.
        data().MarketersProductsQry->Close();
    }

    RawPrintCapture m_printers;
    // Gains one file for a line whose labels were printed, so its size tells how many lines went
    // out.
    LabelPdfCapture m_pages;
};

// The reopening rule is tried on note 4 in four states, one closed state that may be reopened and
// three that may not. A refusal has to leave Closed at 1.
TEST_F(SendCommandsTest, AClosedNoteReopensOnlyWhileNotPrintedInvoicedOrCancelled)
{
    struct Case {
        const char* name;
        // A piece of SQL for the SET clause, put into the UPDATE as it stands.
        QString state;
        QString refusal;
        bool reopened;
    };
    const Case cases[] = {
        {"closed", u"Closed = 1"_s, {}, true},
        {"original printed", u"Closed = 1, PrintOriginal = 1"_s, LangText(2063), false},
        {"invoiced", u"Closed = 1, LastInvoiceSerial = 3"_s, LangText(2063), false},
        {"cancelled", u"Closed = 1, Cancelled = 1"_s, LangText(2063), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the note back to a plain open one first. Without this the invoiced case would
        // still carry PrintOriginal = 1 from the case before and could be refused for the wrong
        // reason.
        sql(u"UPDATE SendH SET Closed = 0, PrintOriginal = 0, LastInvoiceSerial = 0, Cancelled = 0 WHERE UserCode = 5 AND UserSerial = 4"_s);
        sql(u"UPDATE SendH SET %1 WHERE UserCode = 5 AND UserSerial = 4"_s.arg(c.state));
        forget();
        TSendFrm& frm = note(1, 4);
        run(frm, frm.OpenClosedCardAct());
        EXPECT_EQ(m_questions.errors, c.refusal.isEmpty() ? QList<QString>() : QList<QString>{c.refusal});
        EXPECT_EQ(header(4, "Closed").toInt(), c.reopened ? 0 : 1);
        EXPECT_EQ(askedTexts().contains(LangText(1726)), c.reopened);
        // The flag lets the window's own commands change a closed note. Left on after the command,
        // it would let the user's edits through as well.
        EXPECT_FALSE(frm.InternalUpdate);
        delete &frm;
    }
}

// Follows note 4 through the states open, closed, printed and cancelled, since the command answers
// differently in each. The window is opened anew after the state is changed by SQL.
TEST_F(SendCommandsTest, ACancelByReturnNoteAsksFirstAndMakesTheNegatedNote)
{
    // Serials run on from the existing notes, so this count also gives the return note's serial:
    // 13 notes make it 14.
    const int notes = scalar(u"SELECT count(*) FROM SendH WHERE UserCode = 5"_s).toInt();
    // A note still open, or closed but neither printed nor invoiced, is corrected instead.
    TSendFrm& unclosed = note(1, 4);
    run(unclosed, unclosed.CancelAndReturnAct());
    EXPECT_TRUE(m_questions.asked.isEmpty());
    sql(u"UPDATE SendH SET Closed = 1 WHERE UserCode = 5 AND UserSerial = 4"_s);
    delete &unclosed;
    TSendFrm& closed = note(1, 4);
    run(closed, closed.CancelAndReturnAct());
    ASSERT_EQ(m_questions.asked.size(), 1);
    EXPECT_EQ(m_questions.asked[0].text, LangText(2350));
    EXPECT_EQ(m_questions.asked[0].type, mtError);
    delete &closed;

    sql(u"UPDATE SendH SET PrintOriginal = 1 WHERE UserCode = 5 AND UserSerial = 4"_s);
    TSendFrm& frm = note(1, 4);
    forget();
    // With No, the question is the last thing that happens: no note is added and the original is
    // not marked as cancelled.
    m_questions.answer(mrNo);
    run(frm, frm.CancelAndReturnAct());
    EXPECT_EQ(askedTexts(), QStringList{LangText(2351)});
    EXPECT_EQ(scalar(u"SELECT count(*) FROM SendH WHERE UserCode = 5"_s).toInt(), notes);
    EXPECT_EQ(header(4, "Cancelled").toInt(), 0);

    forget();
    // Two answers for two dialogs: Yes to the question, then OK to the message that gives the new
    // note's number.
    m_questions.answer(mrYes);
    m_questions.answer(mrOk);
    run(frm, frm.CancelAndReturnAct());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    const int returned = notes + 1;
    const int number = header(returned, "SendNo").toInt();
    EXPECT_EQ(askedTexts(), (QStringList{LangText(2351), LangText(2066) + QString::number(number)}));
    EXPECT_EQ(header(4, "Cancelled").toInt(), 1);
    // Type 1, client 1, today's date and closed, joined into one string.
    EXPECT_EQ(header(returned, "CardType || '/' || ClientCode || '/' || date(ADate) || '/' || Closed").toString(),
              u"1/1/%1/1"_s.arg(today().toString(Qt::ISODate)));
    // The lines come back in their order with both quantities negated, so 48 of weight 240 becomes
    // -48 and -240. The inner query does the sorting because group_concat joins the rows as they
    // reach it.
    EXPECT_EQ(scalar(u"SELECT group_concat(Amount || ':' || Weight, ' ') FROM (SELECT * FROM SendHD "
                     "WHERE UserCode = 5 AND MasterSerial = %1 ORDER BY LineNumber)"_s.arg(returned)).toString(),
              u"-48.0:-240.0 -80.0:-800.0 -36.0:-162.0"_s);
    // The window lists the day again, on the return note.
    EXPECT_EQ(frm.HQry().FieldByName(u"UserSerial"_s).asInteger(), returned);
    EXPECT_EQ(frm.DQry().RecordCount(), 3);
    // A cancelled note is not cancelled twice.
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 4));
    forget();
    run(frm, frm.CancelAndReturnAct());
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(2068)});
}

// Being closed does not stop this command, being invoiced does. Running it twice shows that it
// switches the mark on and then off again.
TEST_F(SendCommandsTest, NotForDebitTogglesOnAClosedNoteButNotOnAnInvoicedOne)
{
    sql(u"UPDATE SendH SET Closed = 1 WHERE UserCode = 5 AND UserSerial = 4"_s);
    TSendFrm& frm = note(1, 4);
    run(frm, frm.NotForDebitAct());
    // "11" is NotForDebit 1 followed by Closed 1: the mark is stored without the note being
    // reopened.
    EXPECT_EQ(header(4, "NotForDebit || Closed").toString(), u"11"_s);
    run(frm, frm.NotForDebitAct());
    EXPECT_EQ(header(4, "NotForDebit").toInt(), 0);
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    delete &frm;

    sql(u"UPDATE SendH SET LastInvoiceSerial = 2 WHERE UserCode = 5 AND UserSerial = 4"_s);
    TSendFrm& invoiced = note(1, 4);
    // The two switches above may have left header updates in the log. Cleared here, an empty list
    // at the end proves that the refusal came before any update was sent.
    m_calls.clear();
    run(invoiced, invoiced.NotForDebitAct());
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(2067)});
    EXPECT_EQ(header(4, "NotForDebit").toInt(), 0);
    EXPECT_TRUE(callsOf(u"SP502uC_SendH;1"_s).isEmpty());
}

// The conversion works through the lines in order and keeps what it has done when it stops. The
// type of the note changes last, so a half-converted note is still a marketer's note and the
// command can be run again.
TEST_F(SendCommandsTest, AMarketersNoteBecomesInternalLineByLineAndStopsAtAProductWithoutItsOwn)
{
    // Note 9 to KVR: seedless grapes (7004), then cherry tomatoes (7001) that the grower markets
    // under no product of its own yet.
    marketedAs(50, 7004);
    TSendFrm& frm = note(3, 9, 104);
    run(frm, frm.ConvertCardType3ToCardType2Act());
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(1713)});
    EXPECT_EQ(scalar(u"SELECT group_concat(MarketerProductCode, ' ') FROM (SELECT * FROM SendHD WHERE UserCode = 5 "
                     "AND MasterSerial = 9 ORDER BY LineNumber)"_s).toString(),
              u"50 0"_s);
    EXPECT_EQ(header(9, "CardType").toInt(), 3);

    // Run again once the product is there: both warnings, then the internal note.
    marketedAs(51, 7001);
    forget();
    // One OK for each of the three messages expected below, in that order.
    m_questions.answer(mrOk);
    m_questions.answer(mrOk);
    m_questions.answer(mrOk);
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 9));
    run(frm, frm.ConvertCardType3ToCardType2Act());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(askedTexts(), (QStringList{LangText(1714), LangText(1715), LangText(1716)}));
    // The stored type becomes 1, whatever number the command's name ends with.
    EXPECT_EQ(header(9, "CardType").toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT group_concat(MarketerProductCode || ':' || PalletsNo || ':' || HatsNo, ' ') FROM "
                     "(SELECT * FROM SendHD WHERE UserCode = 5 AND MasterSerial = 9 ORDER BY LineNumber)"_s).toString(),
              u"50:1.0:2.0 51:0.0:0.0"_s);
    EXPECT_EQ(frm.CardType, 3);   // the window keeps its own

    // A cancel at a warning leaves the type as it was.
    sql(u"UPDATE SendH SET CardType = 3 WHERE UserCode = 5 AND UserSerial = 9"_s);
    delete &frm;
    TSendFrm& again = note(3, 9, 104);
    forget();
    // The lines already have their own products by now, yet the first warning still comes.
    // Cancelling it ends the command before the second one.
    m_questions.answer(mrCancel);
    run(again, again.ConvertCardType3ToCardType2Act());
    EXPECT_EQ(askedTexts(), QStringList{LangText(1714)});
    EXPECT_EQ(header(9, "CardType").toInt(), 3);
}

// An invoiced note takes a shorter way through the same command: one message instead of three, so
// one answer is queued. The note has to come out internal and still closed.
TEST_F(SendCommandsTest, AnInvoicedMarketersNoteBecomesInternalAndStaysClosed)
{
    // Note 8, two days ago: closed, its lines transmitted and received, and now invoiced.
    sql(u"UPDATE SendH SET LastInvoiceSerial = 4 WHERE UserCode = 5 AND UserSerial = 8"_s);
    // The two products match the note's lines in order, 7002 to 50 and 7003 to 51, which gives the
    // "50 51" checked below.
    marketedAs(50, 7002);
    marketedAs(51, 7003);
    TSendFrm& frm = note(3, 8, 104);
    m_questions.answer(mrOk);
    run(frm, frm.ConvertCardType3ToCardType2Act());
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(askedTexts(), QStringList{LangText(1716)});
    EXPECT_EQ(header(8, "CardType || '/' || Closed").toString(), u"1/1"_s);
    EXPECT_EQ(scalar(u"SELECT group_concat(MarketerProductCode, ' ') FROM (SELECT * FROM SendHD WHERE UserCode = 5 "
                     "AND MasterSerial = 8 ORDER BY LineNumber)"_s).toString(),
              u"50 51"_s);
    EXPECT_FALSE(frm.InternalUpdate);
    // The note's guard holds again.
    EXPECT_ANY_THROW(frm.HQry().Edit());
}

TEST_F(SendCommandsTest, CopiesTakeOnlyAWholeNumberAndAreKeptPerCardType)
{
    TSendFrm& frm = note(1, 4);
    const auto answer = [&](const QString& typed) {
        // The typed text is captured by value because the handler runs later, after this lambda
        // has returned and its argument is gone. The cast relies on the command opening a
        // QInputDialog and no other dialog.
        m_questions.dialogHandler = [&, typed](QDialog& dialog) {
            auto& box = static_cast<QInputDialog&>(dialog);
            EXPECT_EQ(box.windowTitle(), LangText(4070));
            EXPECT_EQ(box.labelText(), LangText(4071));
            box.setTextValue(typed);
            return int(QDialog::Accepted);
        };
    };
    // The 1 in the name is the window's card type, so another type keeps its number under a name
    // of its own.
    const QString setting = u"Send1Copies"_s;
    answer(u"abc"_s);
    run(frm, frm.SetCopiesAct());
    EXPECT_EQ(m_questions.errors, QList<QString>{LangText(6490).arg(u"abc"_s)});
    EXPECT_EQ(frm.Copies, 1);
    // A refused entry leaves both places alone: the window keeps 1 and nothing is stored for the
    // user.
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, userKey(5), setting), QString());
    answer(u"3"_s);
    run(frm, frm.SetCopiesAct());
    EXPECT_EQ(frm.Copies, 3);
    EXPECT_EQ(RegReadString(RegRoot::CurrentUser, userKey(5), setting), u"3"_s);
}

TEST_F(SendCommandsTest, BoxLabelsGoForEveryLineWithAPlotAndAQuantity)
{
    // Note 9's two lines, and a third without a plot.
    sql(u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight, ExtProductCode, PalletNo) "
        "VALUES (5, 990, 9, 3, 20, 100, 7001, '1052')"_s);
    TSendFrm& frm = note(3, 9, 104);
    ASSERT_EQ(frm.DQry().RecordCount(), 3);
    m_questions.answer(mrNo);
    click(frm, "PrintStickerslbl");
    EXPECT_TRUE(m_pages.files.isEmpty());
    m_questions.answer(mrYes);
    m_calls.clear();
    click(frm, "PrintStickerslbl");
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    EXPECT_EQ(m_pages.files.size(), 2);
    QList<int> products;
    // The dialog reads its layouts as it opens, for no product yet.
    for (const DbCallRecord& c : callsOf(u"SP83s_GrowersStickers;1"_s))
        if (const int product = paramValue(c, u"@PExtProduct"_s).toInt())
            products << product;
    EXPECT_EQ(products, (QList<int>{7004, 7001}));
    // One dialog prints them all: KVR's layout names are read once.
    EXPECT_EQ(callsOf(u"SP83s_StickersNames;1"_s).size(), 1);
    // deleteLater takes effect when its event is delivered, and no event loop runs between the
    // test's steps. Sending the events here carries the deletion out before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GrowerStickersCreateFrm, nullptr);   // printed hidden and freed

    // A label window the user has open stays open and stays the program's label window, through
    // every line's labels and the current line's.
    QPointer<TGrowerStickersCreateFrm> mine = TGrowerStickersCreateFrm::CreateForMarketer(data(), nullptr, 0);
    mine->show();
    m_pages.files.clear();
    for (const char* link : {"PrintStickerslbl", "PritStickersForLineLbl"}) {
        SCOPED_TRACE(link);
        m_questions.answer(mrYes);
        click(frm, link);
        EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(mine.isNull());
        EXPECT_TRUE(mine->isVisible());
        EXPECT_EQ(GrowerStickersCreateFrm, mine.data());
    }
    // Two files from the link for the whole note and one from the link for the current line.
    EXPECT_EQ(m_pages.files.size(), 3);
}

// Where the link leads depends on the plots of the note's lines: known plots open the pick editor,
// a missing plot or no lines gives an error, and unknown plots open the diary. The later steps
// build on the changes of the earlier ones.
TEST_F(SendCommandsTest, ThePickLinkStartsAPickWithTheNotesPlotsOrOpensTheDiary)
{
    TSendFrm& frm = note(1, 4);
    click(frm, "AddPickActivitylbl");
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    ASSERT_NE(DiaryWorkEditAddFrm, nullptr);
    TDiaryWorkEditAddFrm& editor = *DiaryWorkEditAddFrm;
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.OpCode, 15);
    EXPECT_EQ(editor.edtDate()->date(), today());
    // The join drops codes that are not in Fields, and the inner sort keeps the order of the
    // lines, the order in which the editor must list the plots.
    const QString plots = scalar(u"SELECT group_concat(Code, ',') FROM (SELECT f.Code FROM SendHD l JOIN Fields f "
                                 "ON f.Code = l.FieldCode WHERE l.UserCode = 5 AND l.MasterSerial = 4 "
                                 "ORDER BY l.LineNumber)"_s).toString();
    EXPECT_EQ(editor.FieldCodes, plots);
    EXPECT_EQ(scalar(u"SELECT sum(Dunams) FROM Fields WHERE Code IN (%1)"_s.arg(plots)).toDouble(),
              RangeFrm->TotalDunams);
    const DbCallRecord asked = lastCall(u"SP502sDiaryPick_SendH;1"_s);
    EXPECT_EQ(paramValue(asked, u"@PSendSerial"_s).toInt(), 4);
    EXPECT_EQ(paramValue(asked, u"@PPickDate"_s).toDate(), today());

    // A line without a plot, and a note without lines, are refused.
    struct Case {
        const char* name;
        QString change;
        int refusal;
    };
    // The order counts, as nothing is restored in between: deleting the lines first would leave
    // none whose plot could be cleared.
    const Case cases[] = {
        {"line without a plot", u"UPDATE SendHD SET FieldCode = NULL WHERE UserCode = 5 AND MasterSerial = 4"_s, 2044},
        {"no lines", u"DELETE FROM SendHD WHERE UserCode = 5 AND MasterSerial = 4"_s, 2043},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql(c.change);
        // The window still holds the rows it read before the SQL change. The refresh reads them
        // again, and the note then has to be found anew.
        frm.btnRetryClick();
        ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 4));
        forget();
        click(frm, "AddPickActivitylbl");
        ASSERT_EQ(m_questions.asked.size(), 1);
        EXPECT_EQ(m_questions.asked[0].text, LangText(c.refusal));
        EXPECT_EQ(m_questions.asked[0].type, mtError);
    }

    // Lines on plots of no season's list give no plots: the day's work diary opens instead.
    sql(u"INSERT INTO SendHD (UserCode, UserSerial, MasterSerial, LineNumber, Amount, Weight, FieldCode, VornNo) "
        "VALUES (5, 991, 4, 1, 10, 50, 999999, %1)"_s.arg(m_frm.GrowerCode));
    sql(u"UPDATE SendH SET PickDate = NULL WHERE UserCode = 5 AND UserSerial = 4"_s);
    frm.btnRetryClick();
    ASSERT_TRUE(frm.HQry().Locate(u"UserSerial"_s, 4));
    forget();
    click(frm, "AddPickActivitylbl");
    EXPECT_TRUE(m_questions.errors.isEmpty()) << qPrintable(m_questions.errors.value(0));
    ASSERT_NE(DiaryWorkFrm, nullptr);
    EXPECT_TRUE(DiaryWorkFrm->isVisible());
    // With the pick date cleared, the diary still opens on today, which is the note's own date.
    EXPECT_EQ(DiaryWorkFrm->cmbDate()->date(), today());
}
