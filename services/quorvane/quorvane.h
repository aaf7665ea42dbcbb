// Client module Quorvane: the full Quorvane service (object shape). Only declared and registered;
// it has no factory and no address.
#pragma once

// The Quorvane namespace, also the extension service's.
inline const char* const kQuorvaneNamespace = "http://www.quorvane.example/";

// The start-up registration of `Quorvane.ServiceSoap`; a second run does nothing.
void RegisterQuorvane();
