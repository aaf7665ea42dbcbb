/*
 * Opens the notice board in the browser, with a personal page for marketers 1 and 4. For them a
 * request with the grower's name is posted under a new GUID, and the same GUID is added to the
 * address. Other users get the plain address.
 */
#include "noticeboard.h"
#include "webreportrequest.h"

#include "framework/data/dm.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
QString growerName()
{
    // With no user row loaded the name is empty and the request still goes out.
    if (!Data || !Data->UserInfoQry || !Data->UserInfoQry->Active() || Data->UserInfoQry->IsEmpty())
        return {};
    return Data->UserInfoQry->FieldByName(u"Name"_s).asString();
}

// The address comes from the server: anything but a web page (a file, a program's scheme)
// is not handed to the desktop.
void openBoard(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // A refused address ends quietly. The host test stops an http address that names no server.
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return;
    opener().openUrl(url);
}
} // namespace

QString NoticeBoardRequest(const QString& guid, const QString& name)
{
    return u"<ZJData><guid>"_s + guid + u"</guid><Grower><Name>"_s + XmlText(name)
           + u"</Name></Grower></ZJData>"_s;
}

void viewNoticeBoard()
{
    // Without a main window the marketer is 0, which leads to the plain board.
    const int marketer = MainFrm ? MainFrm->MarketerCode : 0;
    runGuarded([&] {
        if (marketer == 1 || marketer == 4) {
            const QString guid = NewReportGuid();
            // The post comes before the page that reads it; if it throws, openBoard is skipped.
            PostReportRequest(reportHttp(), ReportRequestURL, NoticeBoardRequest(guid, growerName()).toUtf8());
            openBoard(RegReadString(RegRoot::CurrentUser, kVornKey, u"NewsURL"_s) + u"?id="_s + guid);
        } else {
            openBoard(RegReadString(RegRoot::CurrentUser, kVornKey, u"NewsURL"_s));
        }
    });
}
