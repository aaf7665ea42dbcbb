// Client module transitwrapper: the exporter's transit service (parameter shape, named results,
// in-out parameters). The interface, its factory and the start-up registration.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapinterface.h"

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

class TransitWrapperSoap : public TSoapInterface {
public:
    explicit TransitWrapperSoap(std::shared_ptr<TSoapClient> proxy);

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
