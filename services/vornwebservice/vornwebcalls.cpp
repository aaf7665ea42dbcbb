/*
 * Wraps operations of the web service as plain functions that make a new proxy for each call. A
 * false answer is raised as a Business error with the service's message, except in GetWorkSheet,
 * which hands flag and message back. The file operations send numbers as decimal text, and
 * subjects and remarks as bytes. UploadUserFile also checks its input and derives the stored name,
 * size and publish text before it calls.
 */
#include "services/vornwebservice/vornwebcalls.h"

#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/settings/installation.h"
#include "framework/texts/langstrings.h"
#include "framework/utils/files.h"
#include "framework/utils/textutils.h"
#include "framework/utils/web.h"
#include "services/soap/serviceerror.h"
#include "services/vornwebservice/vornwebservice1.h"

#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
// The address is asked for on each call. Callers use the result as a temporary, which lives until
// the end of the full expression and so outlasts the operation.
std::unique_ptr<TVornWebService1Soap> service()
{
    return GetTVornWebService1Soap(false, GetVornWebServiceURL(), nullptr);
}

void raiseWhenFalse(bool result, const QString& message, const QString& operation)
{
    if (!result)
        throw TServiceError(TServiceError::Business, message, operation);
}
} // namespace

void SaveWorkSheet(int user, int worker, int year, int month, const QString& xml)
{
    QString msg;
    const bool ok = service()->Work_SaveWorkSheet(user, worker, year, month, xml, msg);
    raiseWhenFalse(ok, msg, u"Work_SaveWorkSheet"_s);
}

TWorkSheet GetWorkSheet(int user, int worker, int year, int month)
{
    TWorkSheet sheet;
    // The call fills the text and message of the same sheet whose flag it sets; a false flag is
    // for the caller to test.
    sheet.ok = service()->Work_GetWorkSheet(user, worker, year, month, sheet.xml, sheet.message);
    return sheet;
}

void PrepareZelunGrowerOrders(const QDate& date, int userCode)
{
    // Takes the access code from the installation's secrets, then goes on to the overload below,
    // which makes the call.
    PrepareZelunGrowerOrders(Installation::secret(QString::fromLatin1(kZelunOrdersAccessCode),
                                                  u"the daily orders of marketer 102"_s),
                             date, userCode);
}

void PrepareZelunGrowerOrders(const QString& accessCode, const QDate& date, int userCode)
{
    QString msg;
    // Day first here, while UploadUserFile sends month first: 5 March starts "05/03" in this call
    // and "03/05" in that one.
    const bool ok = service()->GetZelunGrowerOrders(accessCode, date.toString(u"dd/MM/yyyy"_s), userCode, msg);
    raiseWhenFalse(ok, msg, u"GetZelunGrowerOrders"_s);
}

// Fills in the session's user and language. The subject is still the caller's to set, since
// UploadUserFile refuses an empty one.
TUserFileUpload AccountFileUpload(const QString& webPassword, const QString& filePath)
{
    return {.webPassword = webPassword, .userCode = FormHelpers::userCode(), .langCode = FormHelpers::language(),
            .filePath = filePath};
}

TUploadedFile UploadUserFile(const TUserFileUpload& upload)
{
    // This check and the next raise TDbError with a language text, before the file is read or the
    // service contacted.
    if (upload.subject.isEmpty())
        throw TDbError(LangText(1732));
    const QFileInfo file(upload.filePath);
    // isFile is false for a missing path and for a folder, so both get the same message.
    if (upload.filePath.isEmpty() || !file.isFile())
        throw TDbError(LangText(1733));
    const QByteArray bytes = ReadFileToBytes(upload.filePath);
    // Only the part after the last dot is kept: "list.tar.gz" gives ".gz". A name without a suffix
    // adds no bare dot. The suffix keeps its case, as only the identifier is put in upper case.
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    // The server keeps the file under a fresh name; the user's own name is not sent.
    const QString serverName = QUuid::createUuid().toString(QUuid::WithBraces).toUpper() + suffix;
    const QString remarks = upload.remarks.isEmpty() ? u" "_s : upload.remarks;
    // Whole kilobytes, rounded down: 2047 bytes give 1, and 1000 bytes give 0.
    TUploadedFile stored{.fileName = serverName, .kilobytes = int(bytes.size() / 1024)};
    // Three outcomes: empty text when publishSent is false, whatever `publish` holds, otherwise
    // "1" or "0".
    const QString publish = !upload.publishSent ? QString() : upload.publish ? u"1"_s : u"0"_s;
    QString msg;
    const bool ok = service()->Files_UploadUserFIle(
        upload.webPassword, QString::number(upload.userCode), bytes, WideStringToBytes(upload.subject),
        WideStringToBytes(remarks), serverName, QString::number(upload.langCode),
        upload.today.toString(u"MM/dd/yyyy"_s), publish, QString::number(stored.kilobytes), stored.serial, msg);
    // Comes before the return, so a caller never gets the serial of a refused upload.
    raiseWhenFalse(ok, msg, u"Files_UploadUserFIle"_s);
    return stored;
}

QString GetUserFiles(const QString& webPassword, int userCode, int langCode)
{
    QString xml, msg;
    const bool ok = service()->Files_GetUserFiles(webPassword, QString::number(userCode), QString::number(langCode),
                                                  xml, msg);
    raiseWhenFalse(ok, msg, u"Files_GetUserFiles"_s);
    return xml;
}

// The parameters here run language, then serial, but the service takes serial, then language. Both
// are integers turned into text, so the compiler would not notice a swap. Unlike the upload, the
// publish flag is sent every time.
void UpdateUserFile(const QString& webPassword, int userCode, int langCode, int serial, const QString& subject,
                    const QString& remarks, bool publish)
{
    QString msg;
    const bool ok = service()->Files_UpdateUserFile(webPassword, QString::number(userCode), QString::number(serial),
                                                    QString::number(langCode), WideStringToBytes(subject),
                                                    WideStringToBytes(remarks), publish ? u"1"_s : u"0"_s, msg);
    raiseWhenFalse(ok, msg, u"Files_UpdateUserFile"_s);
}

// Serial and language change places in the call here as well.
void DeleteUserFile(const QString& webPassword, int userCode, int langCode, int serial, const QString& fileName)
{
    QString msg;
    const bool ok = service()->Files_DeleteUserFile(webPassword, QString::number(userCode), QString::number(serial),
                                                    QString::number(langCode), fileName, msg);
    raiseWhenFalse(ok, msg, u"Files_DeleteUserFile"_s);
}
