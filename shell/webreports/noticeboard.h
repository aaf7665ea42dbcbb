// The notice board: the page the server names for the user, opened in the browser; for the
// users of marketers 1 and 4 the grower's name is posted first under the GUID the page reads.
#pragma once

#include <QString>

// What TMainFrm::ViewBoardActExecute does. A failed post shows the error box and opens
// nothing; an address that is not http or https is never opened.
void viewNoticeBoard();
// The one-line request of the personal board.
QString NoticeBoardRequest(const QString& guid, const QString& growerName);
