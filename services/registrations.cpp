#include "services/registrations.h"

#include "services/vornwebservice/vornwebservice1.h"

void RegisterWebServiceClients()
{
    // The order of the client modules; the slots without a call are services not built yet.
    // 1. transit service (transitwrapper)
    RegisterVornWebService1();   // 2. the product's web service
    // 3. Quorvane extension service (QuorvaneExtService)
    // 4. online services (VornServicesVS)
    // 5. weather-station service (WService)
    // 6. full Quorvane service (Quorvane)
}
