// What an installer sets up for this computer: the hosted database servers, the web hosts and
// the other addresses, in installation.ini beside the machine-wide settings; the secrets among
// them (the SQL login's password, the connection key, access codes) in the keyring.
#pragma once

#include <QString>

namespace Installation {
QString file();
// A value by "Group/Name", e.g. "Database/Server745"; empty when not set.
QString value(const QString& name);
// Throws TDbError when the file is not writable, and for a secret's name: secrets go to the
// keyring (vorn-admin set-secret), never in clear into the file.
void setValue(const QString& name, const QString& value);
// A name that holds a password, key, access code or token ("Database/Password", "Web/...AccessCode").
bool isSecretName(const QString& name);

// A secret by name; throws TDbError with a clear message when no keyring answers or the
// secret was never stored (`what` says what it is for).
QString secret(const QString& name, const QString& what);

// Names of the settings.
inline const char* const kServer745 = "Database/Server745";
inline const char* const kServer746 = "Database/Server746";
inline const char* const kSqlLogin = "Database/Login";
inline const char* const kSqlPassword = "Database/Password";            // secret
inline const char* const kConnectionString747 = "Database/ConnectionString747";
inline const char* const kConnectionString748 = "Database/ConnectionString748";
inline const char* const kConnectionKey = "Database/ConnectionKey";     // secret
inline const char* const kAliasServer745 = "Database/AliasServer745";
inline const char* const kAliasServer746 = "Database/AliasServer746";   // also for 747
inline const char* const kLocalWebServer = "Web/LocalServer";
inline const char* const kHostedReportServer = "Web/HostedReportServer";
inline const char* const kHostedWebServer = "Web/HostedWebServer";
inline const char* const kProductWebServer = "Web/ProductWebServer";
} // namespace Installation
