// Client module VornWebService1: the product's web service (parameter shape). The interface, its
// factory, the DataSet holders and the start-up registration.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapinterface.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The maker's namespace; the SOAP action of an operation is this followed by its name.
inline const char* const kVornWebService1Namespace = "http://www.tavrenil.example/VornWebService1/";
// Installation setting for the factory's own default endpoint (used only for an empty address);
// unset, it is the local machine's.
inline const char* const kVornWebService1DefaultUrlSetting = "Web/VornWebService1DefaultURL";
inline const char* const kVornWebService1BuiltInUrl = "http://localhost/VornServices/VornWebService1.asmx";

// The DataSet holders: one plain string member `schema`.
const TTypeInfo& DSType();
const TTypeInfo& _DataType();

class TVornWebService1Soap : public TSoapInterface {
public:
    explicit TVornWebService1Soap(std::shared_ptr<TSoapClient> proxy);

    // The operations that screens call; the Boolean is the "<operation>Result" element.
    bool Work_SaveWorkSheet(int PUser, int PWorker, int PYear, int PMonth, const QString& XML, QString& PMsg);
    bool Work_GetWorkSheet(int PUser, int PWorker, int PYear, int PMonth, QString& XML, QString& PMsg);
    bool GetZelunGrowerOrders(const QString& Password, const QString& PDate, int PUserCode, QString& PMsg);
    bool Files_UploadUserFIle(const QString& PPassword, const QString& PUser, const QByteArray& ByteArray,
                              const QByteArray& PSubject, const QByteArray& PRemarks, const QString& FileName,
                              const QString& PLangCode, const QString& PDateAsString, const QString& Publish,
                              const QString& PFileSize, int& PSerial, QString& PMsg);
    bool Files_GetUserFiles(const QString& PPassword, const QString& PUser, const QString& PLangCode,
                            QString& XML, QString& PMSG);
    bool Files_UpdateUserFile(const QString& PPassword, const QString& PUser, const QString& PSerial,
                              const QString& PLangCode, const QByteArray& PSubject, const QByteArray& PRemarks,
                              const QString& PPublish, QString& PMsg);
    bool Files_DeleteUserFile(const QString& PPassword, const QString& PUser, const QString& PSerial,
                              const QString& PLangCode, const QString& PFileName, QString& PMsg);
};

// Returns the interface on `HTTPRIO` (not owned) or on a new proxy. An empty `Addr` takes the
// default endpoint (or its description with `UseWSDL`). Throws TServiceError when the interface
// is not registered.
std::unique_ptr<TVornWebService1Soap> GetTVornWebService1Soap(bool UseWSDL = false, const QString& Addr = {},
                                                              TSoapClient* HTTPRIO = nullptr);

// The start-up registration; a second run does nothing.
void RegisterVornWebService1();
