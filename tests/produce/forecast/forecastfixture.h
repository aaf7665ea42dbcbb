// The pick forecast, the daily pallets and the warehouse stock on the demo grower's real local
// database, against a loopback peer of the online services that answers each relay as told (true
// with no message unless a test says otherwise). What the peer was asked and the procedures the
// screens ran are kept in one timeline, so a test reads their order.
#pragma once

#include "produce/register.h"
#include "services/onlineservices/vornservicesvs.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "shell/commands/commands.h"
#include "support/growertest.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"

#include "framework/db/datasetmodel.h"
#include "framework/settings/installation.h"

#include <QApplication>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>
#include <QUrl>

using namespace Qt::StringLiterals;

class ForecastTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        RegisterWebServiceClients();
        QUrl host(m_peer.url());
        host.setPath({});
        Installation::setValue(QString::fromLatin1(kVornServicesVSHostSetting), host.toString());
        m_peer.setResponder([this](const RecordedRequest& request) {
            const QByteArray op = SoapTest::operationOf(request.body);
            m_timeline << u"soap "_s + QString::fromLatin1(op);
            QList<QByteArray>& queued = m_answers[op];
            const QByteArray children = queued.isEmpty() ? QByteArray() : queued.takeFirst();
            return CannedAnswer{.body = children.isEmpty() ? SoapTest::trueAnswer(op) : SoapTest::answer(op, children)};
        });
        data().Conn1->addObserver([this](const DbCallRecord& call) { m_timeline << call.procedure; });
        registerProduceScreens(m_registry);
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> screens;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("TTVBasicFrm"))
                screens << w;
        for (const QPointer<QWidget>& w : screens)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The next answer of an operation: its Boolean result, then PMsg and what follows it.
    void answer(const QByteArray& op, bool ok, const QByteArray& message = {}, const QByteArray& more = {})
    {
        m_answers[op] << "<" + op + "Result>" + (ok ? "true" : "false") + "</" + op + "Result>" + more + "<PMsg>"
                + message + "</PMsg>";
    }
    // The operations the peer was asked, in order.
    QByteArrayList operations() const
    {
        QByteArrayList ops;
        for (const RecordedRequest& r : m_peer.requests)
            ops << SoapTest::operationOf(r.body);
        return ops;
    }
    // The requests of one operation.
    QList<QByteArray> requestsOf(const QByteArray& op) const
    {
        QList<QByteArray> bodies;
        for (const RecordedRequest& r : m_peer.requests)
            if (SoapTest::operationOf(r.body) == op)
                bodies << r.body;
        return bodies;
    }
    // A member's text in a request.
    static QByteArray member(const QByteArray& body, const QByteArray& name)
    {
        const qsizetype open = body.indexOf("<" + name + ">");
        if (open < 0)
            return "(none)";
        const qsizetype from = open + name.size() + 2;
        return body.mid(from, body.indexOf("</" + name + ">", from) - from);
    }

    static QString day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate); }

    // A cell of the grid by its field, the current row's unless a row is given.
    static QModelIndex cell(QTableView& grid, const QString& field, int row)
    {
        auto* model = static_cast<TDataSetModel*>(grid.model());
        return model->index(row, model->columnOf(field));
    }

    ScriptedQuestions m_questions;
    LoopbackHttpServer m_peer;
    QHash<QByteArray, QList<QByteArray>> m_answers;
    QStringList m_timeline;
    ScreenRegistry m_registry;
    QMainWindow m_window;
    TCommandTable* m_table = nullptr;
};
