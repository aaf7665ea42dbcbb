// Client module transitwrapper: the exporter's transit service (parameter shape, named results,
// in-out parameters). The interface, its factory and the start-up registration.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapclient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

// The exporter's web-services namespace; the SOAP action of an operation is this and its name.
inline const char* const kTransitWrapperNamespace = "http://www.kestrum.example/webservices/";
// The built-in endpoint is a fixed server of the exporter; the installation may name another
// ("http://host[:port]/path"), which the tests use for a loopback peer.
inline const char* const kTransitWrapperUrlSetting = "Web/TransitWrapperURL";
inline const char* const kTransitWrapperBuiltInUrl = "http://192.0.2.10/ksmtransit/transitwrapper.asmx";

class TransitWrapperSoap {
public:
    explicit TransitWrapperSoap(std::shared_ptr<TSoapClient> proxy);
    TSoapClient& proxy() { return *m_proxy; }

    // The called operations. In-out parameters go out with their value and come back with the
    // service's; the Boolean is the "<operation>Result" element.
    bool AddGrowerCertWOCertNo(const QString& p_Username, const QString& p_Password, const QString& p_SubBranch,
                               const QDateTime& p_ValueDate, const QString& p_Grower, qint64 p_CertType,
                               const QStringList& p_ProdArr, const QStringList& p_QtyArr, QString& p_PMsg,
                               qint64& p_PCertNo);
    bool DeleteGrowerCert(const QString& p_Username, const QString& p_Password, const QString& p_SubBranch,
                          const QString& p_GrowerCertNo, const QString& p_Grower, QString& p_PMsg);
    bool GetProductForGrower(const QString& p_Username, const QString& p_Password, const QString& p_SubBranch,
                             const QString& p_Grower, QString& p_PMsg, QString& p_ProductDataSet);
    bool GetAllowedProductsForGrower(const QString& p_Username, const QString& p_Password, const QString& p_SubBranch,
                                     const QString& p_Grower, QString& p_PMsg, QString& p_ProductDataSet);

    // Every declared operation: in and in-out parameters by name in a request of the
    // operation's type, the result and the in-out parameters by name in the answer.
    TRemotable request(const QString& operation) const;
    TRemotable invoke(const QString& operation, const TRemotable& in);

private:
    std::shared_ptr<TSoapClient> m_proxy;
    const TInterfaceInfo* m_service;
};

// The built-in endpoint: the installation's address when it names one.
QString TransitWrapperEndpoint();

// Returns the interface on `HTTPRIO` (not owned) or on a new proxy. An empty `Addr` takes the
// built-in endpoint (or its description with `UseWSDL`). Throws TServiceError when the interface
// is not registered.
std::unique_ptr<TransitWrapperSoap> GetTransitWrapperSoap(bool UseWSDL = false, const QString& Addr = {},
                                                          TSoapClient* HTTPRIO = nullptr);

// The start-up registration; a second run does nothing.
void RegisterTransitWrapper();
