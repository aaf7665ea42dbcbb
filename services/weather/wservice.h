// Client module WService: the maker's weather-station service (object shape). Only declared and
// registered; it has no factory and no address.
#pragma once

inline const char* const kWServiceNamespace = "http://www.tavrenil.example/WService/";

// The start-up registration of `WService.ServiceSoap`; a second run does nothing.
void RegisterWService();
