// Asking before an action connects to the server.
#pragma once

class TTvADOConnection;

// False for no connection, true when connected; otherwise asks whether to connect and gives
// true only for Yes.
bool ConfirmConnect(TTvADOConnection* connection);
