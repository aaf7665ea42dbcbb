// Writing the spray-protocol lists and the materials of a protocol.
#pragma once

class TTvADOConnection;
class TTvADODataSet;

// The insert gives the new protocol its code and writes it into the row.
void InsertProtocol(TTvADOConnection& connection, TTvADODataSet& protocols, int marketerCode);
void UpdateProtocol(TTvADOConnection& connection, TTvADODataSet& protocols);
// A refusal (a general protocol, one that plots use) is raised and ends the delete.
void DeleteProtocol(TTvADOConnection& connection, TTvADODataSet& protocols, int langCode);
void DeleteNewProtocol(TTvADOConnection& connection, TTvADODataSet& protocols);
void UpdateProtocolMaterial(TTvADOConnection& connection, TTvADODataSet& materials);
void DeleteProtocolMaterial(TTvADOConnection& connection, TTvADODataSet& materials, int protocol);
