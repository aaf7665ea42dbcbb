// Choosing the materials that may still join a protocol.
#pragma once

#include <QString>
#include <optional>

class TData;

// The candidate materials of the protocol (for the pest, in the newer system) ticked in the
// shared check list: their codes joined by commas in the list's order, empty when none is
// ticked; nullopt when the user gives up. A list longer than `maxLength` is refused whole.
std::optional<QString> ChooseNewMaterials(TData& data, int protocol, bool newSystem, int pest, int lang,
                                          int maxLength);
