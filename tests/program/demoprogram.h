// The program as a newcomer meets it: a demo account in a temp database and temp settings, every
// subsystem registered as the entry registers them, the real main window shown and logged in
// through its connect button, in one language. The report host answers on the loopback; nothing
// leaves the machine, and no address opens.
#pragma once

#include "support/loopbackhttpserver.h"
#include "support/tempsettings.h"
#include "support/testseams.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QWidget;
class TData;
class TMainFrm;

class DemoProgram {
public:
    static constexpr int kUser = 5;
    // The questions seam is the caller's: a test answers through it, the tour refuses all.
    explicit DemoProgram(int lang);
    ~DemoProgram();

    TMainFrm& frm() const { return *m_frm; }
    TData& data() const { return *m_data; }
    LoopbackHttpServer& reportHost() { return m_reportHost; }
    // The product's web service and online services: every operation answers true.
    LoopbackHttpServer& webServices() { return m_webServices; }
    RecordingOpener& opener() { return m_opener; }
    // The error text of a failed login; empty when the account is logged in.
    const QString& loginError() const { return m_loginError; }
    int season() const;

    // The windows on screen now, the main window and its pop-ups left out.
    static QSet<QWidget*> openWindows();
    // Closes and frees what opened since `before`, as the user would close it.
    static void closeWindowsSince(const QSet<QWidget*>& before);

private:
    TempSettings m_settings;
    QTemporaryDir m_folder;
    LoopbackHttpServer m_reportHost;
    LoopbackHttpServer m_webServices;
    RecordingOpener m_opener;
    std::unique_ptr<TData> m_data;
    std::unique_ptr<TMainFrm> m_frm;
    QString m_loginError;
};
