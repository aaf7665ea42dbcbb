// The start-up registration of every web-service client module, run once before the data
// module is created.
#pragma once

void RegisterWebServiceClients();
