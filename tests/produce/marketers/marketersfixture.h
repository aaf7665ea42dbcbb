// The marketers' screens on the demo grower's real local database (its products through KVR,
// Dunvar and Tarpol, Dunvar's catalogue, two messages and Dunvar's two price lists), opened as
// the main window's commands open them, with the exporter's transit service on the loopback.
#pragma once

#include "produce/marketers/growerspricesfrm.h"
#include "produce/marketers/marketermessagesfrm.h"
#include "produce/marketers/marketersproductsfrm.h"
#include "produce/packing/packtreesfrm.h"
#include "produce/register.h"
#include "services/registrations.h"
#include "services/soap/soapclient.h"
#include "services/transit/transitwrapper.h"
#include "shell/commands/commands.h"
#include "support/growertest.h"
#include "support/loopbackhttpserver.h"
#include "support/soaptest.h"

#include "framework/db/datasetmodel.h"
#include "framework/settings/installation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTableView>
#include <functional>

using namespace Qt::StringLiterals;

class MarketersTest : public GrowerTest {
protected:
    void SetUp() override
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        GrowerTest::SetUp();
        admin(u"VornLocal_AddDemoMarketers;1"_s,
              [](TTvADOStoredProc& p) { p.addParam(u"@PUser"_s, ftInteger, pdInput, kUser); });
        RegisterWebServiceClients();
        TSoapClient::setDefaultTimeout(2000);
        Installation::setValue(QString::fromLatin1(kTransitWrapperUrlSetting),
                               m_server.url(u"/ksmtransit/transitwrapper.asmx"_s));
        registerProduceScreens(m_registry);
        m_table = &buildCommandTable(m_window, m_frm, m_registry);
        m_table->setConnection(data().Conn1);
    }

    void TearDown() override
    {
        for (QWidget* w : std::initializer_list<QWidget*>{MarketersProductsFrm, MarketerMessagesFrm, GrowersPricesFrm,
                                                          PackTreesFrm})
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TSoapClient::setDefaultTimeout(0);
        GrowerTest::TearDown();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // The screen a command shows, as its registered class.
    template <typename Screen>
    Screen& command(const QString& handler, const QString& className)
    {
        EXPECT_EQ(m_table->unavailableReason(handler), QString());
        m_table->run(handler);
        auto* frm = qobject_cast<Screen*>(m_registry.existing(className));
        if (!frm || !frm->isVisible())
            throw std::runtime_error("the command showed no such screen");
        return *frm;
    }
    TMarketersProductsFrm& products()
    {
        return command<TMarketersProductsFrm>(u"MarketersProductsActExecute"_s, u"TMarketersProductsFrm"_s);
    }

    // The error an action ends with; empty when it went through.
    static QString error(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const TDbError& e) {
            return e.text();
        }
        return {};
    }
    // The grid's cursor on a field's cell of the current row.
    static void selectCell(TTvBasicGridFrm& frm, const QString& field)
    {
        const TDataSetModel& model = *frm.gridModel();
        frm.dbGrid1()->setCurrentIndex(model.index(frm.DS1()->currentIndex(), model.columnOf(field)));
    }
    // A transit account of the grower at the exporter.
    void addTransitAccount(int branch, const char* user, int subBranch, const char* grower, bool allowed)
    {
        sql(u"INSERT INTO TransitsPerUser VALUES (5, 100, %1, '%2', 'pw-%2', %3, '%4', %5)"_s.arg(branch)
                .arg(QString::fromLatin1(user)).arg(subBranch).arg(QString::fromLatin1(grower)).arg(allowed ? 1 : 0));
    }
    // The answer of a product-list operation: the records (ID, PRODUCTNAME, TRANSACTIONNAME) or
    // a refusal.
    static CannedAnswer productList(const QByteArray& operation, const QList<QStringList>& records,
                                    const QString& refusal = {})
    {
        QString xml = u"<NewDataSet>"_s;
        int transaction = 1;
        for (const QStringList& r : records)
            xml += u"<Table><TRANSACTION>%1</TRANSACTION><PRODUCT>%2</PRODUCT><TRANSACTIONNAME>%3</TRANSACTIONNAME>"
                   "<PRODUCTNAME>%4</PRODUCTNAME><ITEMCODE>IT-%2</ITEMCODE><ID>%2</ID></Table>"_s
                       .arg(transaction++).arg(r[0], r[2], r[1]);
        xml += u"</NewDataSet>"_s;
        const QByteArray result = refusal.isEmpty() ? "true" : "false";
        return {.body = SoapTest::answer(operation,
                                         "<" + operation + "Result>" + result + "</" + operation + "Result><p_PMsg>"
                                             + refusal.toUtf8() + "</p_PMsg><p_ProductDataSet>"
                                             + xml.toHtmlEscaped().toUtf8() + "</p_ProductDataSet>",
                                         kTransitWrapperNamespace)};
    }

    ScriptedQuestions m_questions;
    LoopbackHttpServer m_server;
    ScreenRegistry m_registry;
    QMainWindow m_window;
    TCommandTable* m_table = nullptr;
};
