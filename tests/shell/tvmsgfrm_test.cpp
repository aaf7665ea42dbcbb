// The new-version prompt: its texts in each language, the mandatory form, and the "why" link
// that the shared message dialog answers.
#include "shell/tvmsgfrm.h"

#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "support/testseams.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TvMsgFrmTest, TextsFollowTheLanguageAndTheLinkSaysWhyInItsDialog)
{
    struct Case {
        const char* name;
        int lang;
        bool rightToLeft;
        QString caption, question, link, yes, no, why;
    };
    const Case cases[] = {
        {"Hebrew", 1, true, u"הודעות"_s, u"נמצאה גרסת תוכנה חדשה האם לעדכן עכשיו?"_s, u"למה עלי לעדכן גירסה?"_s,
         u"כן"_s, u"לא"_s,
         u"טברניל ממשיכה להוסיף תכונות לוורן באופן קבוע, על מנת להשאר מעודכן אנו ממליצים להוריד גרסאות חדשות"_s},
        {"English", 2, false, u"Messages"_s, u"New version was found, Upgrade now ?"_s, u"Why should I upgrade ?"_s,
         u"Yes"_s, u"No"_s,
         u"Tavrenil is constantly adding features to Vorn-Online, in order to stay up to date we recommand to "
         "download every new version"_s},
    };
    const auto restore = qScopeGuard([] {
        Lang = 1;
        IsRightToLeft = true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lang = c.lang;
        IsRightToLeft = c.rightToLeft;
        ScriptedQuestions questions;
        TTvMsgFrm prompt(false);
        const auto text = [&](const char* name) {
            QWidget* w = prompt.findChild<QWidget*>(QString::fromLatin1(name));
            if (auto* label = qobject_cast<QLabel*>(w))
                return label->text();
            return qobject_cast<QPushButton*>(w)->text();
        };
        EXPECT_EQ(prompt.windowTitle(), c.caption);
        EXPECT_EQ(text("lbl1"), c.question);
        EXPECT_EQ(text("lbl2"), c.link);
        EXPECT_EQ(text("btnCommit"), c.yes);
        EXPECT_EQ(text("btnRollBack"), c.no);
        EXPECT_EQ(prompt.layoutDirection(), c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

        prompt.show();
        QTest::mouseClick(prompt.findChild<QLabel*>(u"lbl2"_s), Qt::LeftButton);
        ASSERT_EQ(questions.asked.size(), 1);
        const Question& why = questions.asked.first();
        EXPECT_EQ(why.box, QuestionBox::TvDialog);
        EXPECT_EQ(why.text, c.why);
        EXPECT_EQ(why.type, mtInformation);
        EXPECT_EQ(why.buttons, mbOK);
        EXPECT_EQ(why.language, c.lang);
        EXPECT_EQ(why.rightToLeft, c.rightToLeft);
        EXPECT_TRUE(prompt.isVisible());   // the prompt waits for its answer

        // A mandatory update offers only its one button, in the language too.
        TTvMsgFrm mandatory(true);
        mandatory.show();
        EXPECT_EQ(mandatory.findChild<QLabel*>(u"lbl1"_s)->text(), LangText(404));
        EXPECT_EQ(mandatory.findChild<QPushButton*>(u"btnCommit"_s)->text(), LangText(405));
        EXPECT_FALSE(mandatory.findChild<QPushButton*>(u"btnRollBack"_s)->isVisible());
    }
}
