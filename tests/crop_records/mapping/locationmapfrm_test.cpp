// The location map: the web map service's own-maps page opened through the opener, and the
// map's link kept for the user and the season in the settings store.
#include "crop_records/mapping/locationmapfrm.h"
#include "support/growertest.h"

#include "framework/texts/langstrings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
class LocationMapTest : public GrowerTest {
protected:
    void TearDown() override
    {
        delete LocationMapFrm;
        GrowerTest::TearDown();
    }
    TLocationMapFrm& open()
    {
        delete LocationMapFrm;
        (new TLocationMapFrm(*data().Conn1))->show();
        return *LocationMapFrm;
    }
    ScriptedQuestions questions;
    RecordingOpener opened;
};
} // namespace

TEST_F(LocationMapTest, OpensTheOwnMapsPageAndKeepsTheLinkPerSeason)
{
    TLocationMapFrm& frm = open();
    EXPECT_EQ(frm.windowTitle(), MessageText(2771));
    frm.sRoundBtn1()->click();
    ASSERT_EQ(opened.opened.size(), 1);
    EXPECT_EQ(opened.opened[0], TLocationMapFrm::OwnMapsAddress());
    EXPECT_TRUE(frm.sEdit1()->text().isEmpty());

    const QString link = u"https://www.google.com/maps/d/edit?mid=1aB2c3&usp=sharing"_s;
    frm.sEdit1()->setText(u"  "_s + link);
    frm.SpeedButton1()->click();
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(questions.asked[0].text, MessageText(2776));
    EXPECT_EQ(open().sEdit1()->text(), link);

    // Another season of the same user has a map of its own.
    m_frm.AYear = kSeason - 1;
    EXPECT_TRUE(open().sEdit1()->text().isEmpty());
    m_frm.AYear = kSeason;
    EXPECT_EQ(open().sEdit1()->text(), link);
    EXPECT_TRUE(questions.errors.isEmpty());
}
