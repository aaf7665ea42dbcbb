#include "shell/webreports/noticeboard.h"
#include "shell/webreports/webreportrequest.h"
#include "webreportfixture.h"

namespace {
class NoticeBoardTest : public WebReportTest {
protected:
    void setBoard(const QString& address) { RegWriteString(RegRoot::CurrentUser, kVornKey, u"NewsURL"_s, address); }
};

TEST_F(NoticeBoardTest, MarketersOneAndFourPostTheGrowersNameUnderTheGuidTheBoardOpensWith)
{
    frm.MarketerCode = 4;
    setBoard(u"https://board.example.test/news.asp"_s);
    viewNoticeBoard();

    ASSERT_EQ(server.requests.size(), 1);
    const RecordedRequest& post = server.requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/pages/GetInst.asp");
    const QString guid = guidOf(post.body);
    ASSERT_EQ(guid.size(), 38);
    EXPECT_EQ(text(post.body), "<ZJData><guid>" + guid.toStdString()
                                   + "</guid><Grower><Name>משק &lt;כהן&gt; &amp; בנים</Name></Grower></ZJData>");
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(address(opener.opened[0]), "https://board.example.test/news.asp?id=" + guid.toStdString());
    EXPECT_TRUE(questions.errors.isEmpty());
}

TEST_F(NoticeBoardTest, OtherMarketersOpenTheStoredAddressUnchangedWithoutPosting)
{
    struct Case { const char* name; int marketer; QString address; bool opens; };
    const Case cases[] = {
        {"marketer 7", 7, u"http://board.example.test/a.asp?x=1"_s, true},
        {"no marketer", 0, u"https://board.example.test/b"_s, true},
        {"empty address", 7, u""_s, false},
        {"not a web page", 7, u"file:///etc/passwd"_s, false},
        {"a program's scheme", 0, u"javascript:alert(1)"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opener.opened.clear();
        frm.MarketerCode = c.marketer;
        setBoard(c.address);
        viewNoticeBoard();
        EXPECT_TRUE(server.requests.isEmpty());
        ASSERT_EQ(opener.opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(address(opener.opened[0]), c.address.toStdString());
        }
    }
}

TEST_F(NoticeBoardTest, AFailedPostShowsTheErrorAndOpensNoBoard)
{
    frm.MarketerCode = 1;
    setBoard(u"https://board.example.test/news.asp"_s);
    server.setAnswer({.status = 500, .body = "down"});
    viewNoticeBoard();
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(questions.errors.size(), 1);
    EXPECT_TRUE(opener.opened.isEmpty());

    // And with nobody listening at the address at all.
    questions.errors.clear();
    ReportRequestURL = u"http://127.0.0.1:1/pages/GetInst.asp"_s;
    viewNoticeBoard();
    EXPECT_EQ(questions.errors.size(), 1);
    EXPECT_TRUE(opener.opened.isEmpty());
}
} // namespace
