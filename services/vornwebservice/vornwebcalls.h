// What the screens do around each called operation of the product's web service: the address,
// the value forms, and a false result raised with the service's message.
#pragma once

#include <QDate>
#include <QString>

// Installation secret holding the access code of the daily orders of marketer 102.
inline const char* const kZelunOrdersAccessCode = "Web/ZelunOrdersAccessCode";

// Throws TServiceError(Business) with PMsg on a false result.
void SaveWorkSheet(int user, int worker, int year, int month, const QString& xml);

// The caller shows `message` when `ok` is false and carries on.
struct TWorkSheet {
    bool ok = false;
    QString xml;
    QString message;
};
TWorkSheet GetWorkSheet(int user, int worker, int year, int month);

// Asks the service to prepare the day's orders ("dd/MM/yyyy"); the access code from the keyring.
void PrepareZelunGrowerOrders(const QDate& date, int userCode);
void PrepareZelunGrowerOrders(const QString& accessCode, const QDate& date, int userCode);

struct TUserFileUpload {
    QString webPassword = {};
    int userCode = 0;
    int langCode = 0;
    QString filePath = {};
    QString subject = {};
    QString remarks = {};
    bool publish = false;
    // The map upload sends Publish empty, not "0".
    bool publishSent = true;
    QDate today = QDate::currentDate();
};
// What the service stored: its serial, the name it is kept under and its whole kilobytes.
struct TUploadedFile {
    int serial = 0;
    QString fileName;
    int kilobytes = 0;
};
// The logged-in user's upload of the file at `filePath`, in the program's language.
TUserFileUpload AccountFileUpload(const QString& webPassword, const QString& filePath);
// Uploads the file under a new GUID name with its extension. Refuses (texts 1732, 1733) an
// empty subject or a missing file before any call.
TUploadedFile UploadUserFile(const TUserFileUpload& upload);
// The user's documents as XML text.
QString GetUserFiles(const QString& webPassword, int userCode, int langCode);
void UpdateUserFile(const QString& webPassword, int userCode, int langCode, int serial, const QString& subject,
                    const QString& remarks, bool publish);
void DeleteUserFile(const QString& webPassword, int userCode, int langCode, int serial, const QString& fileName);
