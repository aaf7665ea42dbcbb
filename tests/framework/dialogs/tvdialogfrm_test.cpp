/*
 * Checks two question boxes, the shared TTvDialogFrm and the form built anew by
 * CreateBiDiMessageDialog, both as live widgets and through the functions that ask with them. The
 * widget tests fill a box, read its captions, icons and positions, then send keys or clicks and
 * read result(). The function tests keep a ScriptedQuestions on the stack, which hands out
 * scripted answers in order and records each Question for inspection. Tests share the TvDialogFrm
 * pointer, the application's layout direction and Lang, so a test that changes one has to put it
 * back.
 */
#include "framework/db/dberror.h"
#include "framework/dialogs/bidimessagedlg.h"
#include "framework/dialogs/tvdialogfrm.h"
#include "framework/session/globals.h"
#include "support/testseams.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Shown buttons as they stand on the dialog, from the left edge.
QList<QPushButton*> buttonsLeftToRight(const QDialog& dialog)
{
    // isHidden() rather than isVisible(), because children of a dialog that has not been shown yet
    // are not visible but also not hidden. Some tests call this before show().
    QList<QPushButton*> shown;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (!b->isHidden())
            shown.append(b);
    // findChildren() follows the object tree, not the screen, so position has to be sorted out
    // here. x() is relative to the parent widget, which means the order only makes sense for
    // buttons that share one parent.
    std::sort(shown.begin(), shown.end(),
              [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
    return shown;
}

QStringList textsOf(const QList<QPushButton*>& buttons)
{
    QStringList texts;
    for (const QPushButton* b : buttons)
        texts << b->text();
    return texts;
}

QStringList namesOf(const QList<QPushButton*>& buttons)
{
    QStringList names;
    for (const QPushButton* b : buttons)
        names << b->objectName();
    return names;
}

// Sets only the fields the dialog tests vary; the rest of Question keeps its defaults. The text is
// fixed so that it can be compared after the last prepare().
Question tvQuestion(int lang, bool rightToLeft, TMsgDlgButtons buttons,
                    TMsgDlgType type = mtConfirmation)
{
    Question q;
    q.type = type;
    q.text = u"למחוק את השורה?"_s;
    q.buttons = buttons;
    q.language = lang;
    q.rightToLeft = rightToLeft;
    return q;
}

// Deletes the shared dialog when the test's scope ends, also when an ASSERT returns early.
// Deleting null is harmless, and since destruction resets TvDialogFrm, the next test starts
// without an instance.
struct DestroyShared {
    ~DestroyShared() { delete TvDialogFrm; }
};
} // namespace

TEST(TvDialogFrm, ButtonOrderResultsAndDefaultByLanguageAndDirection)
{
    DestroyShared cleanup;
    struct Case {
        const char* name;
        int lang;
        bool rightToLeft;
        TMsgDlgButtons buttons;
        // Runs parallel to results: the button at position i must carry caption i and close the
        // dialog with result i.
        QStringList leftToRight;
        QList<int> results;
        int enterResult;
    };
    // Language picks the captions and direction picks the order: language 1 with right-to-left
    // gives No then Yes, while the same language left-to-right gives Yes then No. Language 3 takes
    // the English captions. Yes with Cancel keeps Yes on the left even right-to-left, and there
    // Enter answers Cancel. Of four requested buttons No is dropped, and an empty set falls back
    // to Ok.
    const Case cases[] = {
        {"hebrew yes no", 1, true, mbYes | mbNo, {u"לא"_s, u"כן"_s}, {mrNo, mrYes}, mrYes},
        {"english yes no", 2, false, mbYes | mbNo, {u"Yes"_s, u"No"_s}, {mrYes, mrNo}, mrYes},
        {"third yes no", 3, true, mbYes | mbNo, {u"No"_s, u"Yes"_s}, {mrNo, mrYes}, mrYes},
        {"hebrew yes no cancel", 1, true, mbYes | mbNo | mbCancel,
         {u"ביטול"_s, u"לא"_s, u"כן"_s}, {mrCancel, mrNo, mrYes}, mrCancel},
        {"english yes no cancel", 2, false, mbYes | mbNo | mbCancel,
         {u"Cancel"_s, u"Yes"_s, u"No"_s}, {mrCancel, mrYes, mrNo}, mrCancel},
        {"hebrew ok", 1, true, mbOK, {u"אישור"_s}, {mrOk}, mrOk},
        {"english ok cancel", 2, false, mbOK | mbCancel, {u"Ok"_s, u"Cancel"_s},
         {mrOk, mrCancel}, mrOk},
        {"hebrew yes cancel", 1, true, mbYes | mbCancel, {u"כן"_s, u"ביטול"_s},
         {mrYes, mrCancel}, mrCancel},
        {"hebrew left to right", 1, false, mbYes | mbNo, {u"כן"_s, u"לא"_s}, {mrYes, mrNo}, mrYes},
        {"only three taken", 2, false, mbYes | mbNo | mbOK | mbCancel,
         {u"Ok"_s, u"Cancel"_s, u"Yes"_s}, {mrOk, mrCancel, mrYes}, mrOk},
        {"no buttons", 2, false, 0, {u"Ok"_s}, {mrOk}, mrOk},
    };
    // One dialog for every case: each question must rebuild what the last one left.
    TTvDialogFrm& dialog = CreateTvDialogFrm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Question q = tvQuestion(c.lang, c.rightToLeft, c.buttons);
        dialog.prepare(q);
        dialog.show();
        const QList<QPushButton*> shown = buttonsLeftToRight(dialog);
        EXPECT_EQ(textsOf(shown), c.leftToRight);
        // Stops the test on a mismatch, because first(), last() and results[i] below need a
        // non-empty list of the same length.
        ASSERT_EQ(shown.size(), c.results.size());
        // The row of buttons must be centred as a whole. The tolerance of 1 absorbs integer
        // halving: buttons spanning 60 to 239 in a 300 wide frame give 149 against a middle of
        // 150.
        const int mid = dialog.frameGeometry().width() / 2;
        EXPECT_NEAR((shown.first()->x() + shown.last()->geometry().right()) / 2, mid, 1);
        // right() is the last pixel inside a button, so a difference of 10 means at least 9 free
        // pixels between neighbours.
        for (qsizetype i = 1; i < shown.size(); ++i)
            EXPECT_GE(shown[i]->x() - shown[i - 1]->geometry().right(), 10);

        // The key goes to the dialog, not to a button, so the result shows which button is the
        // default.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.enterResult);

        // Each click closes the dialog, so it is prepared and shown again every round. The
        // pointers in shown come from the first prepare(), which holds only while prepare() reuses
        // its button widgets instead of creating new ones.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            dialog.prepare(q);
            dialog.show();
            QTest::mouseClick(shown[i], Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), c.results[i]) << qPrintable(shown[i]->text());
        }
    }
}

TEST(TvDialogFrm, IconTitleAndPlacementByKind)
{
    DestroyShared cleanup;
    struct Case {
        TMsgDlgType type;
        QString icon;
        QString hebrew;
        QString english;
    };
    const Case cases[] = {
        {mtWarning, u"imgWarning"_s, u"אזהרה"_s, u"Warning"_s},
        {mtError, u"imgError"_s, u"שגיאה"_s, u"Error"_s},
        {mtInformation, u"imgInformation"_s, u"מידע"_s, u"Information"_s},
        {mtConfirmation, u"imgConfirmation"_s, u"אשר"_s, u"Confirm"_s},
        {mtCustom, u"imgCustom"_s, u"מיוחד"_s, u"Custom"_s},
    };
    TTvDialogFrm& dialog = CreateTvDialogFrm();
    auto* memo = dialog.findChild<QLabel*>(u"Memo1"_s);
    ASSERT_TRUE(memo);
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.english));
        // Language 3 expects the English title although it is laid out right-to-left like language
        // 1.
        const std::pair<int, QString> titles[] = {{1, c.hebrew}, {2, c.english}, {3, c.english}};
        for (const auto& [lang, title] : titles) {
            dialog.prepare(tvQuestion(lang, lang != 2, mbOK, c.type));
            EXPECT_EQ(dialog.windowTitle(), title) << lang;
            QStringList shownIcons;
            // Collects every label not hidden apart from the text, so an icon left over from the
            // previous type would show up as a second name and fail the comparison.
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label != memo && !label->isHidden())
                    shownIcons << label->objectName();
            EXPECT_EQ(shownIcons, QStringList{c.icon}) << lang;
            const auto* icon = dialog.findChild<QLabel*>(c.icon);
            // Left-to-right puts the icon at 14 and the text 20 pixels past its end: an icon 32
            // wide ends at 46 and the text starts at 66. Right-to-left uses fixed places, text at
            // 24 and icon at 320.
            if (lang == 2) {
                EXPECT_EQ(icon->x(), 14);
                EXPECT_EQ(memo->x(), icon->width() + 34);
            } else {
                EXPECT_EQ(icon->x(), 320);
                EXPECT_EQ(memo->x(), 24);
            }
        }
    }
    EXPECT_EQ(memo->text(), u"למחוק את השורה?"_s);
}

// Follows one instance through its life: repeated creation returns the same object, closing only
// hides it, it can be prepared again, and deleting it resets the global pointer.
TEST(TvDialogFrm, SharedInstanceHidesOnCloseBoxAndClearsWhenDestroyed)
{
    TTvDialogFrm* first = &CreateTvDialogFrm();
    EXPECT_EQ(&CreateTvDialogFrm(), first);
    EXPECT_EQ(TvDialogFrm, first);

    // QPointer turns null by itself when the object dies, so the check after the close can tell a
    // hidden dialog from a deleted one without touching freed memory.
    const QPointer<TTvDialogFrm> alive(first);
    first->prepare(tvQuestion(1, true, mbYes | mbNo));
    first->show();
    first->close();   // the title-bar close box
    EXPECT_EQ(first->result(), mrCancel);
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_EQ(TvDialogFrm, first);

    first->prepare(tvQuestion(2, false, mbOK));
    first->show();
    // Escape gives mrCancel even though the dialog was prepared with OK alone.
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_EQ(first->result(), mrCancel);

    delete first;
    EXPECT_EQ(TvDialogFrm, nullptr);
}

TEST(TvDialogExecute, AsksThroughTheSeamWithTheDialogsTexts)
{
    ScriptedQuestions seam;
    // One answer for two questions: the second Execute finds none left and returns mrNone.
    seam.answer(mrYes);
    EXPECT_EQ(TTvDialogFrm::Execute(1, true, mtConfirmation, mbYes | mbNo, u"למחוק?"_s), mrYes);
    EXPECT_EQ(TTvDialogFrm::Execute(2, false, mtWarning, mbOK | mbCancel, u"Sure?"_s), mrNone);
    EXPECT_EQ(TvDialogFrm, nullptr);   // nothing shown under a test seam

    ASSERT_EQ(seam.asked.size(), 2);
    const Question& yesNo = seam.asked[0];
    EXPECT_EQ(yesNo.box, QuestionBox::TvDialog);
    EXPECT_EQ(yesNo.type, mtConfirmation);
    EXPECT_EQ(yesNo.buttons, mbYes | mbNo);
    EXPECT_EQ(yesNo.text, u"למחוק?"_s);
    // The caller passes no caption; it follows from type and language, so confirmation in language
    // 1 gives the same title the real dialog shows.
    EXPECT_EQ(yesNo.caption, u"אשר"_s);
    EXPECT_EQ(yesNo.language, 1);
    EXPECT_EQ(yesNo.rightToLeft, true);
    EXPECT_EQ(yesNo.defaultButton, mbYes);
    const Question& okCancel = seam.asked[1];
    EXPECT_EQ(okCancel.caption, u"Warning"_s);
    EXPECT_EQ(okCancel.rightToLeft, false);
    EXPECT_EQ(okCancel.defaultButton, mbOK);
}

// ConfirmOrAbort returns normally on mrYes and throws EAbort for the other answers tried,
// including no answer at all, so code after the call runs only on a clear yes.
TEST(TvDialogConfirmOrAbort, OnlyYesGoesOn)
{
    struct Case {
        const char* name;
        int answer;
        bool aborts;
    };
    const Case cases[] = {{"yes", mrYes, false}, {"no", mrNo, true}, {"cancel", mrCancel, true},
                          {"unanswered", mrNone, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so asked starts empty and no answer carries over from the case
        // before.
        ScriptedQuestions seam;
        // The unanswered case is produced by scripting nothing, which makes the seam reply mrNone.
        if (c.answer != mrNone)
            seam.answer(c.answer);
        if (c.aborts)
            EXPECT_THROW(ConfirmOrAbort(u"לבטל את השינויים?"_s), EAbort);
        else
            EXPECT_NO_THROW(ConfirmOrAbort(u"לבטל את השינויים?"_s));
        ASSERT_EQ(seam.asked.size(), 1);
        EXPECT_EQ(seam.asked[0].type, mtConfirmation);
        EXPECT_EQ(seam.asked[0].buttons, mbYes | mbNo);
        EXPECT_EQ(seam.asked[0].text, u"לבטל את השינויים?"_s);
    }
}

TEST(BiDiMessageDlg, AsksThroughTheSeamWithHelpAndPosition)
{
    ScriptedQuestions seam;
    seam.answer(mrNo);
    seam.answer(mrOk);
    EXPECT_EQ(BiDiMessageDlg(u"להתחבר?"_s, mtConfirmation, mbYes | mbNo, 7), mrNo);
    EXPECT_EQ(BiDiMessageDlgPosHelp(u"נשמר"_s, mtInformation, mbOK, 3, 100, 200, u"vorn.hlp"_s),
              mrOk);

    ASSERT_EQ(seam.asked.size(), 2);
    const Question& plain = seam.asked[0];
    EXPECT_EQ(plain.box, QuestionBox::MessageForm);
    EXPECT_EQ(plain.type, mtConfirmation);
    EXPECT_EQ(plain.buttons, mbYes | mbNo);
    EXPECT_EQ(plain.text, u"להתחבר?"_s);
    EXPECT_EQ(plain.caption, u"אשר"_s);
    EXPECT_EQ(plain.defaultButton, mbYes);
    EXPECT_EQ(plain.helpContext, 7);
    // -1 stands for a coordinate the caller did not give; the plain call has no position
    // arguments.
    EXPECT_EQ(plain.x, -1);
    EXPECT_EQ(plain.y, -1);
    EXPECT_TRUE(plain.helpFile.isEmpty());
    const Question& placed = seam.asked[1];
    EXPECT_EQ(placed.caption, u"מידע"_s);
    EXPECT_EQ(placed.x, 100);
    EXPECT_EQ(placed.y, 200);
    EXPECT_EQ(placed.helpFile, u"vorn.hlp"_s);
}

TEST(BiDiMessageForm, ButtonsDefaultAndEscape)
{
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        QStringList names;   // left to right
        QStringList captions;
        QString defaultName;
        int escapeResult;    // -1: Esc leaves the box open
    };
    // The order in which flags are combined does not matter: mbCancel | mbOK still puts OK first.
    // Escape answers Cancel where there is one, No for yes/no, and OK when it stands alone; the
    // other two sets offer it no answer and the box stays open. The & in a caption marks its
    // shortcut key and is part of text().
    const Case cases[] = {
        {"yes no", mbYes | mbNo, {u"Yes"_s, u"No"_s}, {u"&כן"_s, u"&לא"_s}, u"Yes"_s, mrNo},
        {"ok cancel", mbCancel | mbOK, {u"OK"_s, u"Cancel"_s}, {u"אשור"_s, u"ביטול"_s}, u"OK"_s,
         mrCancel},
        {"yes no cancel", mbYes | mbNo | mbCancel, {u"Yes"_s, u"No"_s, u"Cancel"_s},
         {u"&כן"_s, u"&לא"_s, u"ביטול"_s}, u"Yes"_s, mrCancel},
        {"abort retry ignore", mbAbort | mbRetry | mbIgnore,
         {u"Abort"_s, u"Retry"_s, u"Ignore"_s}, {u"&בטל"_s, u"&נסה שוב"_s, u"&התעלם"_s},
         u"Retry"_s, -1},
        {"ok alone", mbOK, {u"OK"_s}, {u"אשור"_s}, u"OK"_s, mrOk},
        {"to all and help", mbYesToAll | mbNoToAll | mbAll | mbHelp,
         {u"All"_s, u"NoToAll"_s, u"YesToAll"_s, u"Help"_s},
         {u"&הכל"_s, u"לא להכל"_s, u"כן להכל"_s, u"&עזרה"_s}, QString(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto form = CreateBiDiMessageDialog(u"הודעה"_s, mtConfirmation, c.buttons);
        // Read before show(), so the form must already have its buttons placed when
        // CreateBiDiMessageDialog returns.
        const QList<QPushButton*> shown = buttonsLeftToRight(*form);
        EXPECT_EQ(namesOf(shown), c.names);
        EXPECT_EQ(textsOf(shown), c.captions);
        // Gathers all default buttons instead of stopping at the first, so two defaults, or one
        // where none is expected, also fail.
        QStringList defaults;
        for (const QPushButton* b : shown)
            if (b->isDefault())
                defaults << b->objectName();
        EXPECT_EQ(defaults, c.defaultName.isEmpty() ? QStringList() : QStringList{c.defaultName});

        form->show();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        EXPECT_EQ(form->isVisible(), c.escapeResult < 0);
        if (c.escapeResult >= 0) {
            EXPECT_EQ(form->result(), c.escapeResult);
        }
    }
}

TEST(BiDiMessageForm, TitleIconAndPlacement)
{
    // The direction belongs to the whole application, so the old value is kept and put back at the
    // end of the test.
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Case {
        TMsgDlgType type;
        QString title;
        bool icon;
    };
    const Case cases[] = {{mtWarning, u"אזהרה"_s, true}, {mtError, u"שגיאה"_s, true},
                          {mtInformation, u"מידע"_s, true}, {mtConfirmation, u"אשר"_s, true},
                          {mtCustom, u"הוורן"_s, false}};   // the program's title
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.title));
        const auto form = CreateBiDiMessageDialog(u"האם להמשיך בפעולה?"_s, c.type, mbYes | mbNo);
        EXPECT_EQ(form->windowTitle(), c.title);
        const auto* message = form->findChild<QLabel*>(u"Message"_s);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), u"האם להמשיך בפעולה?"_s);
        const auto* image = form->findChild<QLabel*>(u"Image"_s);
        // A custom message must have no Image label at all, not a hidden one, hence the comparison
        // with null.
        ASSERT_EQ(image != nullptr, c.icon);
        const auto* yes = form->findChild<QPushButton*>(u"Yes"_s);
        EXPECT_GE(yes->y(), message->geometry().bottom());
        if (image) {
            EXPECT_EQ(image->size(), QSize(32, 32));
            EXPECT_GT(image->x(), message->geometry().right());   // the icon at the right margin
            EXPECT_LT(image->geometry().right(), form->width());
            EXPECT_GE(yes->y(), image->geometry().bottom());
        }
    }

    const auto form = CreateBiDiMessageDialog(u"הודעה"_s, mtWarning, mbOK);
    form->place(100, 200);
    EXPECT_EQ(form->pos(), QPoint(100, 200));
    // A coordinate of -1 leaves that axis alone: after (100, 200), placing at (-1, 50) moves the
    // form to (100, 50).
    form->place(-1, 50);
    EXPECT_EQ(form->pos(), QPoint(100, 50));
    form->show();
    form->close();   // the title-bar close box
    // The close box gives mrCancel even with OK as the only button, unlike Escape, which answers
    // mrOk for such a form.
    EXPECT_EQ(form->result(), mrCancel);
    QApplication::setLayoutDirection(before);
}

TEST(BiDiMessageForm, AnotherLanguageReadsTheBoxInItsOwnWords)
{
    struct Case { int lang; TMsgDlgType type; QString title; QString yes; QString no; };
    const Case cases[] = {
        {1, mtConfirmation, u"אשר"_s, u"&כן"_s, u"&לא"_s},
        {2, mtConfirmation, u"Confirm"_s, u"Yes"_s, u"No"_s},
        {2, mtCustom, u"Vorn-Online"_s, u"Yes"_s, u"No"_s},   // the program's title
    };
    // The other form tests expect Hebrew words without setting Lang, so its value has to be
    // restored.
    const int saved = Lang;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Set before the form is created, since CreateBiDiMessageDialog takes no language argument
        // and the words follow this global.
        Lang = c.lang;
        const auto form = CreateBiDiMessageDialog(u"?"_s, c.type, mbYes | mbNo);
        EXPECT_EQ(form->windowTitle(), c.title);
        EXPECT_EQ(form->findChild<QPushButton*>(u"Yes"_s)->text(), c.yes);
        EXPECT_EQ(form->findChild<QPushButton*>(u"No"_s)->text(), c.no);
    }
    Lang = saved;
}
