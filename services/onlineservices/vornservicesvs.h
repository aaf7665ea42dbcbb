// Client module VornServicesVS: the product's online services (object shape). The interface, its
// factory and the start-up registration.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapinterface.h"

#include <QString>
#include <memory>

// The path of the built-in endpoint on the maker's online-services host.
inline const char* const kVornServicesVSPath = "/VornServicesVS/Service.asmx";
// Installation setting holding the online-services host ("http://host[:port]"); unset, the
// maker's host. The path is always the one above.
inline const char* const kVornServicesVSHostSetting = "Web/VornServicesVSHost";
inline const char* const kVornServicesVSBuiltInHost = "http://services.tavrenil.example";

// The built-in endpoint: the host followed by the path.
QString VornServicesVSEndpoint();

class ServiceSoap : public TSoapInterface {
public:
    explicit ServiceSoap(std::shared_ptr<TSoapClient> proxy);
};

// Returns the interface on `HTTPRIO` (not owned) or on a new proxy. An empty `Addr` takes the
// built-in endpoint (or its description with `UseWSDL`). Throws TServiceError when the interface
// is not registered.
std::unique_ptr<ServiceSoap> GetServiceSoap(bool UseWSDL = false, const QString& Addr = {},
                                            TSoapClient* HTTPRIO = nullptr);

// The start-up registration of `VornServicesVS.ServiceSoap`; a second run does nothing.
void RegisterVornServicesVS();
