#include "shell/webreports/webreportrequest.h"

#include "framework/db/dberror.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/web.h"
#include "support/heapwatch.h"
#include "support/loopbackhttpserver.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The answer of the request page means nothing to the client; a page that never stops answering
// must not hold the window or fill the memory all the same.
TEST(WebReportRequest, AnAnswerPastTheLimitStopsThePostWithAClearError)
{
    constexpr qint64 kLimit = 2 << 20;
    setMaxAnswerBytes(kLimit);
    struct Case { const char* what; CannedAnswer answer; bool refused; };
    const Case cases[] = {
        {"a small answer", {.body = "stored"}, false},
        {"announced larger", {.body = "x", .streamBytes = 256 << 20}, true},
        {"without end", {.body = "x", .streamBytes = -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.setAnswer(c.answer);
        QNetworkAccessManager http;
        const QString page = server.url(u"/pages/GetInst.asp"_s);
        QElapsedTimer clock;
        clock.start();
        HeapWatch heap;
        QString error;
        try {
            PostReportRequest(http, page, "<Report>\r\n</Report>\r\n");
        } catch (const TDbError& e) {
            error = e.text();
        }
        EXPECT_EQ(error, c.refused ? MessageText(2661).arg(page, u"2"_s) : QString());
        EXPECT_EQ(server.requests.size(), 1);
        EXPECT_LT(heap.growth(), size_t(6 * kLimit));
        EXPECT_LT(server.streamedBytes, 16 * kLimit);
        EXPECT_LT(clock.elapsed(), 10000);
    }
    setMaxAnswerBytes(0);
}

// Found by the request builder's fuzz target: dropping U+FFFF between two halves of a pair
// made them one character the user never typed.
TEST(WebReportRequest, ValuesKeepOnlyWhatXmlCarries)
{
    const QChar high(0xD83C), low(0xDF45);   // 🍅 as a pair
    struct Case { const char* what; QString value; QString written; };
    const Case cases[] = {
        {"reserved", u"<כהן> & בנים"_s, u"&lt;כהן&gt; &amp; בנים"_s},
        {"controls", u"a\u0001\tb\r\n"_s, u"a\tb\r\n"_s},
        {"a pair", QString(high) + low, QString(high) + low},
        {"halves", QString(low) + u'x' + high, u"x"_s},
        {"halves around U+FFFF", QString(high) + QChar(0xFFFF) + low, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlText(c.value), c.written);
    }
}
