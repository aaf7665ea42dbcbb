#include "services/registrations.h"

#include "services/onlineservices/vornservicesvs.h"
#include "services/quorvane/quorvane.h"
#include "services/quorvane/quorvaneextservice.h"
#include "services/transit/transitwrapper.h"
#include "services/vornwebservice/vornwebservice1.h"
#include "services/weather/wservice.h"

void RegisterWebServiceClients()
{
    // The order of the client modules.
    RegisterTransitWrapper();     // 1. transit service
    RegisterVornWebService1();    // 2. the product's web service
    RegisterQuorvaneExtService(); // 3. Quorvane extension service
    RegisterVornServicesVS();     // 4. online services
    RegisterWService();           // 5. weather-station service
    RegisterQuorvane();           // 6. full Quorvane service
}
