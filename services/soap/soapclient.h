// The HTTP proxy of the SOAP frame: one POST per call, synchronous, with a time-out. A proxy keeps
// no session or cookie between calls.
#pragma once

#include "services/soap/remotable.h"
#include "services/soap/soapregistry.h"

#include <QString>

// The installation setting that overrides the default time-out, in whole seconds.
inline const char* const kSoapTimeoutSetting = "Web/SoapTimeoutSeconds";

class TSoapClient {
public:
    TSoapClient();

    void setUrl(const QString& url) { m_url = url; }
    const QString& url() const { return m_url; }
    // Service description form: the endpoint is the description's address without its query.
    void setWsdlLocation(const QString& location) { m_wsdlLocation = location; }
    void setService(const QString& service) { m_service = service; }
    void setPort(const QString& port) { m_port = port; }
    const QString& wsdlLocation() const { return m_wsdlLocation; }
    const QString& service() const { return m_service; }
    const QString& port() const { return m_port; }
    QString endpoint() const;

    int timeout() const { return m_timeoutMs; }
    void setTimeout(int msecs) { m_timeoutMs = msecs; }
    // The time-out of new proxies: a test's override, else the setting, else 30 s.
    static int defaultTimeout();
    static void setDefaultTimeout(int msecs);   // 0 returns to the setting

    // The checked cast: the registered interface, or TServiceError(Setup).
    const TInterfaceInfo& bind(const QString& qualifiedName) const;

    // One call. Throws TServiceError for a transport failure, a time-out, a fault or an
    // unreadable answer; the texts hold no value of a secret member.
    TRemotable invoke(const TInterfaceInfo& service, const QString& operation, const TRemotable& request) const;

private:
    QString m_url;
    QString m_wsdlLocation;
    QString m_service;
    QString m_port;
    int m_timeoutMs;
};
