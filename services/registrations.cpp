#include "services/registrations.h"

#include "services/onlineservices/vornservicesvs.h"
#include "services/quorvane/quorvane.h"
#include "services/vornwebservice/vornwebservice1.h"
#include "services/weather/wservice.h"

void RegisterWebServiceClients()
{
    // The order of the client modules; the slots without a call are services not built yet.
    // 1. transit service (transitwrapper)
    RegisterVornWebService1();   // 2. the product's web service
    // 3. Quorvane extension service (QuorvaneExtService)
    RegisterVornServicesVS();    // 4. online services
    RegisterWService();          // 5. weather-station service
    RegisterQuorvane();          // 6. full Quorvane service
}
