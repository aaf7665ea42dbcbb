// The data module: the program's one database connection, the connection profiles and the web
// base addresses they choose, and (as the program grows) the shared lists.
#pragma once

#include "../db/adodataset.h"
#include "../db/connection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TData : public QObject {
    Q_OBJECT
public:
    explicit TData(QObject* parent = nullptr);

    TTvADOConnection* Conn1;

    // The shared lookup and list datasets, each on its select procedure.
    TTvADODataSet* FieldsQry = nullptr;
    TTvADODataSet* ManagmentSystemsQry = nullptr;
    TTvADODataSet* UserInfoQry = nullptr;
    TTvADODataSet* FieldStageQry = nullptr;
    TTvADODataSet* FertTypesQry = nullptr;
    TTvADODataSet* WorkersGroupsQry = nullptr;
    TTvADODataSet* WorkersQry = nullptr;
    TTvADODataSet* DepartmentsQry = nullptr;
    TTvADODataSet* SprayMetirialsQry = nullptr;
    TTvADODataSet* ProductsQry = nullptr;
    TTvADODataSet* SuppliersQry = nullptr;
    TTvADODataSet* ProductsByDepartmentQry = nullptr;
    TTvADODataSet* SprayMethodQry = nullptr;
    TTvADODataSet* BankAccountsQry = nullptr;
    TTvADODataSet* PaymentMethodQry = nullptr;
    TTvADODataSet* ClientsQry = nullptr;
    TTvADODataSet* GrowersFamiliesQry = nullptr;
    TTvADODataSet* GrowerMarketersQry = nullptr;
    TTvADODataSet* MarketersProductsQry = nullptr;
    TTvADODataSet* UnitsQry = nullptr;
    TTvADODataSet* ProductsByDepartmentPacksQry = nullptr;
    TTvADODataSet* ItemTypesQry = nullptr;
    TTvADODataSet* AllPayersQry = nullptr;
    TTvADODataSet* FieldsInfoQry = nullptr;
    TTvADODataSet* SprayMetirialsPerUserQry = nullptr;
    TTvADODataSet* FieldOpQry = nullptr;
    TTvADODataSet* ProtocolsQry = nullptr;
    TTvADODataSet* ProtocolsNewQry = nullptr;
    TTvADODataSet* SprayMetirialsByProtocolQry = nullptr;
    TTvADODataSet* NewSprayMetirialsToProtocolQry = nullptr;
    TTvADODataSet* CoinsQry = nullptr;
    TTvADODataSet* ClientsDQry = nullptr;
    TTvADODataSet* FieldsTypesQry = nullptr;
    TTvADODataSet* WindSpeedQry = nullptr;
    TTvADODataSet* TemperatureQry = nullptr;
    TTvADODataSet* BudgetClausesQry = nullptr;
    TTvADODataSet* ExtMarketerProductsQry = nullptr;
    TTvADODataSet* ExtPalletsQry = nullptr;
    TTvADODataSet* FertilizationMethodsQry = nullptr;
    TTvADODataSet* GrowerTypesQry = nullptr;
    TTvADODataSet* IrrigationMethodsQry = nullptr;
    TTvADODataSet* SoilTypesQry = nullptr;
    TTvADODataSet* InvoiceSubjectsQry = nullptr;
    TTvADODataSet* SeasonsQry = nullptr;
    TTvADODataSet* SuperUserQry = nullptr;
    TTvADODataSet* specializationsAreaQry = nullptr;
    TTvADODataSet* InstractorsQry = nullptr;
    TTvADODataSet* CategoriesNamesQry = nullptr;
    TTvADODataSet* Category1Qry = nullptr;
    TTvADODataSet* Category2Qry = nullptr;
    TTvADODataSet* Category3Qry = nullptr;
    TTvADODataSet* WorkersDaysOffTypesQry = nullptr;
    TTvADODataSet* SprayersQry = nullptr;
    TTvADODataSet* ScreensQry = nullptr;
    TTvADODataSet* ScreenSizesQry = nullptr;
    TTvADODataSet* WaterTypesQry = nullptr;
    TTvADODataSet* PestsGroupsQry = nullptr;
    TTvADODataSet* PestsQry = nullptr;
    TTvADODataSet* GrowersQry = nullptr;
    TTvADODataSet* PackTreesQry = nullptr;
    TTvADODataSet* FamiliesQry = nullptr;

    // General datasets and commands.
    TTvADODataSet* GenQrySP = nullptr;            // the login's procedure calls
    TTvADODataSet* GetTableSerialQry = nullptr;   // NextTableSerial
    TDataSet* PaymentSourceMemoQry = nullptr;     // in memory: suppliers and clients
    TDataSet* KestrumProductsQry = nullptr;       // in memory, filled by the packhouse screens
    TTvADODataSet* TypesCategoryQry = nullptr;    // replaced by the selection list's variety filter
    TTvADOStoredProc* SP1 = nullptr;              // general: callers set name and parameters
    TTvADOStoredProc* SPGetNextUserSerial = nullptr;
    TTvADOStoredProc* AddNotificationSP = nullptr;

    // Set while the connection is silently reconnected: the connect handlers do nothing.
    bool Reconnecting = false;
    bool ProtocolsChanged = false;
    bool SuppressListCheck = false;   // set while a plot editor writes the variety fields
    int ProtocolsMarketerCode = 0;
    int LastPlotTypeCode = 0;
    QString LastPlotTypeInfo;
    QString LastPlotFieldDesc;
    QString LastPlotLuType;

    // Key routines.
    void GetNextUserSerial(TDataSet& dataSet, const QString& tableName, const QString& fieldName);
    int NextUserSerial(const QString& tableName);
    int NextTableSerial(const QString& procName);
    void CopyFamilyPicturesToFields();
    // The profile's web password, which the web operations take as PID or PPassword; empty
    // while no profile is open. It stays in memory only.
    QString WebPassword() const;
    void EnterSuperUserMode();
    // The plot area from its lines: (until - from + 1) x width x length / 1000.
    void CalcPlotArea();

    // The connect events and the login.
    void Conn1AfterConnect(TTvADOConnection& connection);
    void Conn1BeforeDisconnect(TTvADOConnection& connection);
    void Conn1AfterDisconnect(TTvADOConnection& connection);
    void Conn1ExecuteComplete(TTvADOConnection& connection, int recordsAffected, const TDbError* error,
                              TEventStatus& status, const QString& commandText);
    void LogInUser();
    void SetMenusAfterLogin();
    // Every component of the main window that the menu rules of the login name: the window
    // checks them when it starts, so a name it lacks fails there and not at a login.
    static QStringList MenuComponentNames();
    // The connection broke and could not be opened again: the screens and shared lists close
    // and the main window takes its logged-out look, as after a disconnect.
    void ConnectionLost();

    // On creation the connection stays closed: nothing connects until the user asks.
    void DataModuleCreate();
    // Chooses the connection string by the profile "RemoteDB" and checks that a user is set up.
    void Conn1BeforeConnect(TTvADOConnection& connection);
    void Conn1WillConnect(TTvADOConnection& connection, QString& connectionString, QString& userId,
                          QString& password, TEventStatus& status);
    // The six web addresses of the profile, and the SQL Server client alias of hosted profiles.
    void SetWebBaseAddresses();

    // The connection string of a profile; `keep` is returned for a value that names none.
    static QString connectionStringFor(const QString& remoteDb, const QString& keep);

private:
    void createDataSets();
    void setUpPlots();
    void setUpProtocols();
    void setUpComputedFields();
    void setUpListFields();
    void reopen(TTvADODataSet* dataSet);
    void closeScreensAndLists();

    // The lists whose rows belong to the logged-in account: closed at every disconnect, so
    // the next account never sees them.
    std::vector<TDataSet*> m_accountLists;
    void ensureClientAlias(const QString& server, int port, bool bothViews, int waitMs);
};

// What the data module calls of the crop-records screens, registered by that subsystem at
// start-up. A hook left empty does nothing.
struct CropRecordsHooks {
    std::function<void(TTvADODataSet& plots)> InsertFieldRow, UpdateFieldRow, DeleteFieldRow;
    std::function<void(TTvADODataSet& protocols)> InsertProtocol, InsertNewProtocol, UpdateProtocol,
        UpdateNewProtocol, DeleteProtocol, DeleteNewProtocol;
    std::function<void(TTvADODataSet& materials)> UpdateProtocolMaterial, DeleteProtocolMaterial;
    // Created at login when missing: the plots screen and the daily activity editor.
    std::function<void()> ensurePlotsScreen;
    std::function<bool()> plotsScreenExists;
    std::function<void()> resetPlotsFilter;          // the plots screen's filter to "all plots"
    std::function<void(TTvADOConnection&)> ensureActivityEditor;
};
CropRecordsHooks& cropRecordsHooks();

// A plot's name as a caption shows it: number, variety, the grower's own words and the place,
// each typed part kept in its own direction among the others (a Hebrew description in an
// English screen reads as typed). A list without those parts gives its name as it is.
QString PlotCaption(const TDataSet& plots);

// A list of one marketer's rows (the catalogue, the pallet types): read for `marketerCode`
// unless it holds that marketer's already.
void OpenForMarketer(TTvADODataSet& list, int marketerCode);

// The one instance, created by the program entry before the main window.
extern TData* Data;

// The web base addresses, chosen anew at every connect; they keep their values while
// disconnected.
extern QString ReportRequestURL;
// The installation setting that names ReportRequestURL's host, for the message when it fails.
extern QString ReportRequestSetting;
extern QString ActionQuerysURL;
extern QString KestrumPagesURL;
extern QString ReportsURL;
extern QString ZjReportsURL;
extern QString EurepgapPagesURL;
extern int ConnectCount;
// The selection list's remembered category filter, reset at every disconnect.
extern int ListFilterType;
extern int ListFilterCategory1;
extern int ListFilterCategory2;
extern int ListFilterCategory3;
