// The main window's command table at work: builds MainMenu1, ActionList1, the shortcut buttons
// and the right-click menu from the rows of commandtable.h, and runs each command by opening
// its screen through the screen registry. A command whose screen (or runner) is missing is
// disabled, its tooltip saying why, until the screen registers.
#pragma once

#include "commandtable.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QWidget;
class ScreenRegistry;
class TMainFrmBase;
class TTvADOConnection;

class TCommandTable final : public QObject {
    Q_OBJECT
public:
    TCommandTable(QMainWindow& window, TMainFrmBase& frm, ScreenRegistry& registry);
    ~TCommandTable() override;

    // Runs the command of a handler as its item, action or button does (errors in the error box).
    void run(const QString& handler);
    // The same, letting errors through to the caller.
    void execute(const QString& handler);

    // What the main window hands in: its own commands (season, options, exit, notice board,
    // provider switch, the connect button's road "btnConnectClick") and the runners of the
    // report commands.
    void setHandler(const QString& handler, std::function<void()> command);
    void setWebReportRunner(std::function<void(const QString& action)> runner);
    void setPageReportRunner(std::function<void(const QString& handler, const QString& screen)> runner);
    // The screens' connection; unset, the data module's.
    void setConnection(TTvADOConnection* connection) { m_connection = connection; }

    // The main window's table, for the screens that open what its commands open; throws
    // TDbError when no main window is there.
    static TCommandTable& find();

    // The delivery-note opener that other screens call.
    QWidget* OpenSend(int CardType, int MarketerCode, const QDate& ADate, bool ByPickDate);
    QWidget* OpenMarketerSend(int MarketerCode);
    QWidget* OpenGrowerPallets1(int MarketerCode);
    QWidget* OpenImportData(int MarketerCode);

    // The grower portal for a profile's portal user code.
    void ShowGrowersSite(int vornGrowersUserCode);
    // The help document at the profile's help location.
    void OpenHelpDocument(bool connected, const QString& helpLocation);
    void N74Click();

    QList<QAction*> topLevelMenus() const { return m_topLevelMenus; }
    QMenu* popupMenu() const { return m_popup; }
    QActionGroup* actionList() const { return m_actionList; }
    // Why a handler's command cannot run now; empty when it can.
    QString unavailableReason(const QString& handler) const;
    // Enables what became available, disables what is missing (after a login or a menu change).
    void refreshAvailability();

private:
    struct Command {
        const CommandRow* row;
        QList<QAction*> runners;   // items, buttons and the action that run it
    };
    void build();
    QMenu* menuOf(const QString& name);
    QAction* makeItem(const CommandRow& row);
    // The action of ActionList1 that runs the row's handler (made with its first row); null for
    // a handler that has none.
    QAction* addAction(const CommandRow& row, QAction* item);
    void runRow(const CommandRow& row);
    void ownCommand(const QString& handler);
    QWidget* openScreen(const CommandRow& row);
    void applyPresets(QWidget& screen, const std::vector<CommandPreset>& presets);
    QVariant valueOf(const CommandValue& value) const;
    QVariantMap argsOf(const std::vector<CommandArg>& args) const;
    void showScreen(QWidget& screen);
    void openLink(const QString& setting, const QString& path);
    QString reasonFor(const CommandRow& row) const;
    void applyAvailability(Command& command);
    TTvADOConnection& connection() const;

    QMainWindow& m_window;
    TMainFrmBase& m_frm;
    ScreenRegistry& m_registry;
    TTvADOConnection* m_connection = nullptr;
    int m_listener = 0;
    QHash<QString, Command> m_commands;          // by handler
    QHash<QString, QPointer<QMenu>> m_menus;     // by component name
    QList<QAction*> m_topLevelMenus;
    QMenu* m_popup = nullptr;
    QActionGroup* m_actionList = nullptr;
    QHash<QString, std::function<void()>> m_handlers;
    std::function<void(const QString&)> m_webReports;
    std::function<void(const QString&, const QString&)> m_pageReports;
};

// Builds the whole table into the window (owned by it) and returns it.
TCommandTable& buildCommandTable(QMainWindow& window, TMainFrmBase& frm, ScreenRegistry& registry);

