// Client module QuorvaneExtService: the Quorvane extension service (object shape) that a
// marketer runs for its growers. The interface, its factory and the start-up registration.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapinterface.h"

#include <QString>
#include <memory>

// The factory's own default, a local endpoint; callers pass the marketer's address.
inline const char* const kExtServiceDefaultUrl = "http://localhost/QuorvaneServices_P/ExtService.asmx";

class ExtServiceSoap : public TSoapInterface {
public:
    explicit ExtServiceSoap(std::shared_ptr<TSoapClient> proxy);
};

// Returns the interface on `HTTPRIO` (not owned) or on a new proxy. An empty `Addr` takes the
// default endpoint (or its description with `UseWSDL`). Throws TServiceError when the interface
// is not registered.
std::unique_ptr<ExtServiceSoap> GetExtServiceSoap(bool UseWSDL = false, const QString& Addr = {},
                                                  TSoapClient* HTTPRIO = nullptr);

// The start-up registration of `QuorvaneExtService.ExtServiceSoap`; a second run does nothing.
void RegisterQuorvaneExtService();
