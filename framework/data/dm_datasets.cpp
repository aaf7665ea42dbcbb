// The shared lookup and list datasets: each on its select procedure, its login parameters
// filled when it opens, and (for most) detached after opening so the rows stay in memory.
#include "dm.h"

#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Says who gives a procedure parameter its value. User, Lang, Year, Password, Status,
// ProtocolsMarketer and PestGroup are read afresh by the BeforeOpen handler each time the dataset
// opens. Constant is written once, when the dataset is created. Screen and Login are left alone
// here: they start null, other code has to set them before the open, and the value last set stays
// for later opens.
enum class Source { Screen, Constant, User, Lang, Year, Password, Status, ProtocolsMarketer, PestGroup, Login };

// One input parameter of a select procedure. Every parameter of the table is added as pdInput, so
// a procedure that returns values through its parameters cannot be described here.
struct ParamSpec {
    // Used three times: to add the parameter, to find it again at each open, and to recognise
    // lists that belong to an account. A new user parameter with a spelling other than @PUser,
    // @UserCode or @PUserCode is not recognised for that last purpose.
    QString name;
    TFieldType type;
    // The length of a string parameter, 50 for the password and 100 for a screen name; the integer
    // and boolean parameters give 0.
    int size;
    Source source;
    // Read only when source is Constant; the other rows put 0 here as a filler, and that 0 never
    // reaches the procedure.
    int constant;
};

// One row of the table below, from which createDataSets builds one dataset. A row with handlers
// off must not use User, Lang, Year or another source that is filled at opening, because nothing
// would fill it; the present ones have only Screen parameters or none.
struct DataSetSpec {
    // Becomes the object name and must match an entry of the members list in createDataSets
    // exactly, case included.
    QString name;
    QString procedure;
    std::vector<ParamSpec> params;
    TLockType lock;
    int timeout;         // 0: the command's default
    bool wait;           // the wait form while it opens
    bool attached;       // keeps the connection after opening
    bool handlers;       // the module's open rule applies
};

// Rows may share a procedure and differ only in a parameter: SP27s_ProductsByDepartment serves
// FertTypesQry with department 4, ProductsByDepartmentPacksQry with 2, WaterTypesQry with 7, and
// ProductsByDepartmentQry with whatever the screen sets. In the same way ProtocolsNewQry is
// ProtocolsQry with the marketer fixed at -999. Each ltReadOnly row also keeps its connection, so
// check the lock type before turning attached off for one of them.
const DataSetSpec kDataSets[] = {
    {u"FieldsQry"_s, u"SP31sA_AllFields_lang;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Login, 0}, {u"@PUser"_s, ftInteger, 0, Source::Login, 0}, {u"@PAYear"_s, ftInteger, 0, Source::Login, 0}}, ltBatchOptimistic, 60, true, false, true},
    {u"ManagmentSystemsQry"_s, u"SP106sl_GetUserMenagmentSystems;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}, {u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"UserInfoQry"_s, u"SP12s_UserInfo;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@Pass"_s, ftString, 50, Source::Password, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"FieldStageQry"_s, u"SP14sl_FieldStage;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"FertTypesQry"_s, u"SP27s_ProductsByDepartment;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PDepartment"_s, ftInteger, 0, Source::Constant, 4}}, ltBatchOptimistic, 0, false, true, true},
    {u"WorkersGroupsQry"_s, u"SP16s_WorkersGroups;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"WorkersQry"_s, u"SP17sAll_Workers;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PActiveWorkersOnly"_s, ftBoolean, 0, Source::Screen, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"DepartmentsQry"_s, u"SP26sl_Departments;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"SprayMetirialsQry"_s, u"SP28sl_SprayMetirials;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 60, true, false, true},
    {u"ProductsQry"_s, u"SP27s_Products;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"SuppliersQry"_s, u"SP25s_Suppliers;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"ProductsByDepartmentQry"_s, u"SP27s_ProductsByDepartment;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PDepartment"_s, ftInteger, 0, Source::Screen, 0}}, ltReadOnly, 0, false, true, true},
    {u"SprayMethodQry"_s, u"SP114l_GetSprayMethodList;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"BankAccountsQry"_s, u"SP39sA_BankAccounts;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltReadOnly, 0, true, true, true},
    {u"PaymentMethodQry"_s, u"SP41s_PaymentMethods;1"_s, {}, ltReadOnly, 0, false, true, false},
    {u"ClientsQry"_s, u"SP500s_Clients;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"GrowersFamiliesQry"_s, u"SPLsl_GrowersFamilies;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PAYear"_s, ftInteger, 0, Source::Year, 0}, {u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"GrowerMarketersQry"_s, u"SPL_GrowerMarketers;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"MarketersProductsQry"_s, u"SP501s_MarketersProductsA;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"UnitsQry"_s, u"SP52sl_Units;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"ProductsByDepartmentPacksQry"_s, u"SP27s_ProductsByDepartment;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PDepartment"_s, ftInteger, 0, Source::Constant, 2}}, ltBatchOptimistic, 0, false, true, true},
    {u"ItemTypesQry"_s, u"SP54sl_ItemsTypes;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"AllPayersQry"_s, u"SP42sAllPayers_BankDiary;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltReadOnly, 0, false, true, true},
    {u"FieldsInfoQry"_s, u"SP60sl_FieldsInfo;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::Screen, 0}, {u"@PYear"_s, ftInteger, 0, Source::Screen, 0}, {u"@PLang"_s, ftInteger, 0, Source::Screen, 0}, {u"@PMarketer"_s, ftInteger, 0, Source::Screen, 0}, {u"@PExpOrLoc"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 60, false, true, false},
    {u"SprayMetirialsPerUserQry"_s, u"SP112_GetSprayMetirialsForUser;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, true, true},
    {u"FieldOpQry"_s, u"SP33sl_FieldsOp;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}, {u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PStatus"_s, ftInteger, 0, Source::Status, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"ProtocolsQry"_s, u"SP72s_MenagmentSysemsPerUser;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@MarketerCode"_s, ftInteger, 0, Source::ProtocolsMarketer, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"ProtocolsNewQry"_s, u"SP72s_MenagmentSysemsPerUser;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@MarketerCode"_s, ftInteger, 0, Source::Constant, -999}}, ltBatchOptimistic, 0, true, false, true},
    {u"SprayMetirialsByProtocolQry"_s, u"X207s_SprayMetirialsByProtocol;1"_s, {{u"@PSystem"_s, ftInteger, 0, Source::Screen, 0}}, ltOptimistic, 0, false, false, true},
    {u"NewSprayMetirialsToProtocolQry"_s, u"SP73s_NewSprayMetirialsToMenagmentSysem;1"_s, {{u"@PSystem"_s, ftInteger, 0, Source::Screen, 0}, {u"@ManagmentSystemNew"_s, ftInteger, 0, Source::Screen, 0}, {u"@PPestCode"_s, ftInteger, 0, Source::Screen, 0}, {u"@Lang"_s, ftInteger, 0, Source::Screen, 0}}, ltReadOnly, 0, false, true, false},
    {u"CoinsQry"_s, u"SP75s_Coins;1"_s, {}, ltBatchOptimistic, 0, false, false, true},
    {u"ClientsDQry"_s, u"SP76l_ClientsD;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@IsSendToWH"_s, ftInteger, 0, Source::Constant, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"FieldsTypesQry"_s, u"SP77s_FieldsTypes_lang;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"WindSpeedQry"_s, u"M301s_WindSpeed;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"TemperatureQry"_s, u"M302s_Temperature;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"BudgetClausesQry"_s, u"SP80s_BudgetClausesPerUser;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"ExtMarketerProductsQry"_s, u"SP83s_ExtMarketerProducts;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PMarketer"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"ExtPalletsQry"_s, u"SP84s_ExtPallets;1"_s, {{u"@PMarketer"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"FertilizationMethodsQry"_s, u"M305s_FertilizationMethods;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"GrowerTypesQry"_s, u"SP103s_TypesFromFields;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PYear"_s, ftInteger, 0, Source::Year, 0}, {u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"IrrigationMethodsQry"_s, u"M306s_IrrigationMethods;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"SoilTypesQry"_s, u"M307s_SoilTypes"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"InvoiceSubjectsQry"_s, u"SP97s_InvoiceSubjects;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"SeasonsQry"_s, u"SP1000s_Seasons;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"SuperUserQry"_s, u"SP1001s_SuperUserGrowers;1"_s, {{u"@PSuperUser"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 0, false, false, false},
    {u"specializationsAreaQry"_s, u"SP1034s_specializationsArea;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"InstractorsQry"_s, u"SP1033s_Instractors;1"_s, {{u"@PUserCode"_s, ftInteger, 0, Source::User, 0}, {u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"CategoriesNamesQry"_s, u"SP_Categories_SelectCategoriesNames;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::User, 0}, {u"@QryType"_s, ftInteger, 0, Source::Constant, 1}, {u"@LangCode"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"Category1Qry"_s, u"SP_Categories_SelectNameByCategory;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::User, 0}, {u"@CategoryCode"_s, ftInteger, 0, Source::Constant, 1}, {u"@LangCode"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"Category2Qry"_s, u"SP_Categories_SelectNameByCategory;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::User, 0}, {u"@CategoryCode"_s, ftInteger, 0, Source::Constant, 2}, {u"@LangCode"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"Category3Qry"_s, u"SP_Categories_SelectNameByCategory;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::User, 0}, {u"@CategoryCode"_s, ftInteger, 0, Source::Constant, 3}, {u"@LangCode"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"WorkersDaysOffTypesQry"_s, u"SP_WorkersDaysOffTypes_Select;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"SprayersQry"_s, u"SP47s_DiaryMaintH;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PGroup"_s, ftInteger, 0, Source::Constant, 6}}, ltBatchOptimistic, 0, false, false, true},
    {u"ScreensQry"_s, u"SP1050s_ScreensByScreenName;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::User, 0}, {u"@ScreenName"_s, ftString, 100, Source::Screen, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"ScreenSizesQry"_s, u"SP1050s_ScreensSizes;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::Screen, 0}, {u"@ScreenName"_s, ftString, 100, Source::Screen, 0}, {u"@ScrType"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 0, false, false, false},
    {u"WaterTypesQry"_s, u"SP27s_ProductsByDepartment;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PDepartment"_s, ftInteger, 0, Source::Constant, 7}}, ltBatchOptimistic, 0, false, false, true},
    {u"PestsGroupsQry"_s, u"M309_PestsGroups"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"PestsQry"_s, u"M303s_PestsList;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}, {u"@PestGroupCode"_s, ftInteger, 0, Source::PestGroup, 0}}, ltBatchOptimistic, 0, true, false, true},
    {u"GrowersQry"_s, u"SP1042s_Growers;1"_s, {{u"@UserCode"_s, ftInteger, 0, Source::User, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"PackTreesQry"_s, u"SP53s_PackTreeH;1"_s, {{u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@PSource"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 0, false, false, true},
    {u"FamiliesQry"_s, u"SP101sl_Families;1"_s, {{u"@PLang"_s, ftInteger, 0, Source::Lang, 0}, {u"@PUser"_s, ftInteger, 0, Source::User, 0}, {u"@FamilyType"_s, ftInteger, 0, Source::Screen, 0}}, ltBatchOptimistic, 60, false, false, true},
};
} // namespace

// Returns the single shared set of hooks by reference, so a subsystem registers by assigning to
// its fields and the data module sees the change at its next call.
CropRecordsHooks& cropRecordsHooks()
{
    // Built on the first call and not at program load, so code that registers very early, even
    // from another file's static initialisation, finds it ready.
    static CropRecordsHooks hooks;
    return hooks;
}

// Turns the table into live datasets, then creates the ones that have no fixed select procedure,
// and finally hands over to the set-up routines. Conn1 must already exist, since its pointer is
// given to the datasets and dereferenced for the stored procedures. Nothing is opened here. It is
// meant to run once: a second run would replace the pointers and add the account lists again.
void TData::createDataSets()
{
    // Ties each name of the table to the TData pointer that receives the dataset. A new list needs
    // a row in kDataSets, a pointer in the class and an entry here; without the entry the dataset
    // is still created, but its pointer stays null.
    const std::pair<const char16_t*, TTvADODataSet* TData::*> members[] = {
        {u"FieldsQry", &TData::FieldsQry},
        {u"ManagmentSystemsQry", &TData::ManagmentSystemsQry},
        {u"UserInfoQry", &TData::UserInfoQry},
        {u"FieldStageQry", &TData::FieldStageQry},
        {u"FertTypesQry", &TData::FertTypesQry},
        {u"WorkersGroupsQry", &TData::WorkersGroupsQry},
        {u"WorkersQry", &TData::WorkersQry},
        {u"DepartmentsQry", &TData::DepartmentsQry},
        {u"SprayMetirialsQry", &TData::SprayMetirialsQry},
        {u"ProductsQry", &TData::ProductsQry},
        {u"SuppliersQry", &TData::SuppliersQry},
        {u"ProductsByDepartmentQry", &TData::ProductsByDepartmentQry},
        {u"SprayMethodQry", &TData::SprayMethodQry},
        {u"BankAccountsQry", &TData::BankAccountsQry},
        {u"PaymentMethodQry", &TData::PaymentMethodQry},
        {u"ClientsQry", &TData::ClientsQry},
        {u"GrowersFamiliesQry", &TData::GrowersFamiliesQry},
        {u"GrowerMarketersQry", &TData::GrowerMarketersQry},
        {u"MarketersProductsQry", &TData::MarketersProductsQry},
        {u"UnitsQry", &TData::UnitsQry},
        {u"ProductsByDepartmentPacksQry", &TData::ProductsByDepartmentPacksQry},
        {u"ItemTypesQry", &TData::ItemTypesQry},
        {u"AllPayersQry", &TData::AllPayersQry},
        {u"FieldsInfoQry", &TData::FieldsInfoQry},
        {u"SprayMetirialsPerUserQry", &TData::SprayMetirialsPerUserQry},
        {u"FieldOpQry", &TData::FieldOpQry},
        {u"ProtocolsQry", &TData::ProtocolsQry},
        {u"ProtocolsNewQry", &TData::ProtocolsNewQry},
        {u"SprayMetirialsByProtocolQry", &TData::SprayMetirialsByProtocolQry},
        {u"NewSprayMetirialsToProtocolQry", &TData::NewSprayMetirialsToProtocolQry},
        {u"CoinsQry", &TData::CoinsQry},
        {u"ClientsDQry", &TData::ClientsDQry},
        {u"FieldsTypesQry", &TData::FieldsTypesQry},
        {u"WindSpeedQry", &TData::WindSpeedQry},
        {u"TemperatureQry", &TData::TemperatureQry},
        {u"BudgetClausesQry", &TData::BudgetClausesQry},
        {u"ExtMarketerProductsQry", &TData::ExtMarketerProductsQry},
        {u"ExtPalletsQry", &TData::ExtPalletsQry},
        {u"FertilizationMethodsQry", &TData::FertilizationMethodsQry},
        {u"GrowerTypesQry", &TData::GrowerTypesQry},
        {u"IrrigationMethodsQry", &TData::IrrigationMethodsQry},
        {u"SoilTypesQry", &TData::SoilTypesQry},
        {u"InvoiceSubjectsQry", &TData::InvoiceSubjectsQry},
        {u"SeasonsQry", &TData::SeasonsQry},
        {u"SuperUserQry", &TData::SuperUserQry},
        {u"specializationsAreaQry", &TData::specializationsAreaQry},
        {u"InstractorsQry", &TData::InstractorsQry},
        {u"CategoriesNamesQry", &TData::CategoriesNamesQry},
        {u"Category1Qry", &TData::Category1Qry},
        {u"Category2Qry", &TData::Category2Qry},
        {u"Category3Qry", &TData::Category3Qry},
        {u"WorkersDaysOffTypesQry", &TData::WorkersDaysOffTypesQry},
        {u"SprayersQry", &TData::SprayersQry},
        {u"ScreensQry", &TData::ScreensQry},
        {u"ScreenSizesQry", &TData::ScreenSizesQry},
        {u"WaterTypesQry", &TData::WaterTypesQry},
        {u"PestsGroupsQry", &TData::PestsGroupsQry},
        {u"PestsQry", &TData::PestsQry},
        {u"GrowersQry", &TData::GrowersQry},
        {u"PackTreesQry", &TData::PackTreesQry},
        {u"FamiliesQry", &TData::FamiliesQry},
    };
    // The datasets get the data module as their QObject parent, which deletes them with itself;
    // the public pointers do not own them.
    for (const DataSetSpec& spec : kDataSets) {
        auto* ds = new TTvADODataSet(this);
        ds->setObjectName(spec.name);
        ds->CommandType = cmdStoredProc;
        ds->CommandText = spec.procedure;
        ds->setLockType(spec.lock);
        // A row with 0 leaves CommandTimeout untouched; writing the 0 through would replace the
        // default instead of keeping it.
        if (spec.timeout > 0)
            ds->CommandTimeout = spec.timeout;
        ds->ShowAction = spec.wait;
        ds->setConnection(Conn1);
        // A Constant gets its value here for good: FertTypesQry's @PDepartment is 4 from now on
        // and the open rule skips it. The others start as an invalid QVariant, so a Screen or
        // Login parameter that nobody sets is still without a value at opening.
        for (const ParamSpec& p : spec.params)
            ds->addParam(p.name, p.type, pdInput,
                         p.source == Source::Constant ? QVariant(p.constant) : QVariant(), p.size);
        // Finds the pointer by comparing names and assigns through the pointer to member. The
        // search is linear, which is cheap for a table walked once.
        for (const auto& [name, member] : members)
            if (spec.name == QStringView(name))
                this->*member = ds;
        // A list with a user parameter holds one account's rows and is registered for closing at
        // disconnect. The test goes by parameter name and not by source, so it also catches
        // FieldsQry, whose user is a Login value, and FieldsInfoQry and ScreenSizesQry, whose user
        // comes from the screen. Lists that depend only on the language, such as UnitsQry, are not
        // registered.
        if (std::any_of(spec.params.begin(), spec.params.end(), [](const ParamSpec& p) {
                return p.name == u"@PUser"_s || p.name == u"@UserCode"_s || p.name == u"@PUserCode"_s;
            }))
            m_accountLists.push_back(ds);
        // Stands after the account registration on purpose: FieldsInfoQry and ScreenSizesQry have
        // no open rule but must still be registered. Rows that leave here get no handler from this
        // loop, so their attached flag is not consulted and they stay on Conn1.
        if (!spec.handlers)
            continue;
        // A copy of the row's parameters, which the handler below keeps for as long as the dataset
        // holds it.
        const std::vector<ParamSpec> params = spec.params;
        // The open rule: reconnect, then refresh the parameters that follow the session. For
        // PestsQry it sets @PLang from Lang and @PestGroupCode from the current group. Since this
        // happens only at opening, a list that is already open keeps the rows of the old user,
        // year or language until it is closed and opened again.
        ds->BeforeOpen = [this, ds, params](TDataSet&) {
            // Needed at every open after the first, because the AfterOpen handler below has taken
            // the connection away from a list that is not attached.
            ds->setConnection(Conn1);
            for (const ParamSpec& p : params) {
                TParameter& param = ds->ParamByName(p.name);
                switch (p.source) {
                // With no main window yet, -1 is sent as the user code instead of reading through
                // a null pointer; the year below does the same.
                case Source::User: param.setValue(MainFrm ? MainFrm->UserCode : -1); break;
                case Source::Lang: param.setValue(Lang); break;
                case Source::Year: param.setValue(MainFrm ? MainFrm->AYear : -1); break;
                // Only UserInfoQry asks for this. The password is taken from the main window at
                // each open and is then also held in the parameter.
                case Source::Password: param.setValue(MainFrm ? MainFrm->UserPassword : QString()); break;
                // Only FieldOpQry uses this, so UserInfoQry has to be open before it.
                case Source::Status:
                    // While UserInfoQry is closed the parameter is set to null, which also wipes
                    // the status of an earlier open; a stale status is never sent.
                    param.setValue(UserInfoQry && UserInfoQry->Active()
                                       ? UserInfoQry->FieldByName(u"StatusCode"_s).value() : QVariant());
                    break;
                // Changing ProtocolsMarketerCode alone does nothing to an open ProtocolsQry; it
                // has to be reopened to show the other marketer.
                case Source::ProtocolsMarketer: param.setValue(ProtocolsMarketerCode); break;
                case Source::PestGroup:
                    // The current pest group; kept as it was while the groups list is closed.
                    if (PestsGroupsQry->Active()) {
                        // An open but empty groups list gives 0 without touching the Code field,
                        // as there is no current row to read.
                        const int group = PestsGroupsQry->IsEmpty()
                            ? 0 : PestsGroupsQry->FieldByName(u"Code"_s).asInteger();
                        // Only positive codes pass: group 12 is sent as 12, while -1 and an empty
                        // list both become 0. If the groups list was never open, the parameter
                        // keeps its initial null and not 0.
                        param.setValue(group > 0 ? group : 0);
                    }
                    break;
                // Named one by one and without a default, so a compiler that checks switches over
                // enums can warn when a new Source has no case.
                case Source::Screen: case Source::Constant: case Source::Login: break;
                }
            }
        };
        // Detaching makes the rows independent of Conn1, so closing the connection does not by
        // itself take them away; that is why account lists are collected and closed explicitly.
        // Code that needs the connection of such a list after opening must set it again first.
        if (!spec.attached)
            ds->AfterOpen = [ds](TDataSet&) { ds->setConnection(nullptr); };
    }

    // Has no command or parameters of its own: each caller sets them, and must not rely on what
    // the previous caller left. It gets no open rule, so it stays on Conn1 and its parameters are
    // not filled from the session.
    GenQrySP = new TTvADODataSet(this);
    GenQrySP->setObjectName(u"GenQrySP"_s);
    GenQrySP->setConnection(Conn1);
    GenQrySP->ShowAction = true;
    // Read-only and kept on Conn1. The procedure is not fixed here because NextTableSerial
    // receives its name as an argument.
    GetTableSerialQry = new TTvADODataSet(this);
    GetTableSerialQry->setObjectName(u"GetTableSerialQry"_s);
    GetTableSerialQry->setConnection(Conn1);
    GetTableSerialQry->setLockType(ltReadOnly);
    // Gets only its name here, with no connection, command or parameters, so it cannot be opened
    // as it stands.
    TypesCategoryQry = new TTvADODataSet(this);
    TypesCategoryQry->setObjectName(u"TypesCategoryQry"_s);

    // A plain TDataSet with no procedure behind it: its two columns are declared here and the rows
    // are put in by code. Names are limited to 50 characters.
    PaymentSourceMemoQry = new TDataSet(this);
    PaymentSourceMemoQry->setObjectName(u"PaymentSourceMemoQry"_s);
    PaymentSourceMemoQry->addField(u"Code"_s, ftInteger);
    PaymentSourceMemoQry->addField(u"Name"_s, ftWideString, 50);
    // All six stored columns are text of up to 100 characters, Code and ItemCode included, so
    // codes here compare and sort as text and not as numbers.
    KestrumProductsQry = new TDataSet(this);
    KestrumProductsQry->setObjectName(u"KestrumProductsQry"_s);
    for (const QString& name : {u"TRANSACTION"_s, u"PRODUCT"_s, u"TRANSACTIONNAME"_s, u"PRODUCTNAME"_s,
                                u"Code"_s, u"ItemCode"_s})
        KestrumProductsQry->addField(name, ftWideString, 100);
    // Name and NameOnly are calculated, so whoever fills the rows writes only the six stored
    // columns. At 200 characters each has room for two of those columns at full length.
    KestrumProductsQry->addCalculatedField(u"Name"_s, ftWideString, 200);
    KestrumProductsQry->addCalculatedField(u"NameOnly"_s, ftWideString, 200);

    // Shared by many callers, so each must replace both the name and the parameters; leftovers of
    // an earlier call would otherwise go along with the next one.
    SP1 = new TTvADOStoredProc(this);
    SP1->setObjectName(u"SP1"_s);
    SP1->setConnection(Conn1);
    // Unlike SP1 this one has a fixed procedure and parameter list, so callers only set values,
    // execute and read the keys back.
    SPGetNextUserSerial = new TTvADOStoredProc(*Conn1, u"SP110_GetTableKey;1"_s, this);
    SPGetNextUserSerial->setObjectName(u"SPGetNextUserSerial"_s);
    // Declared first because ADO expects a procedure's return value at the head of the parameter
    // list; keep it there when adding others.
    SPGetNextUserSerial->addParam(u"@RETURN_VALUE"_s, ftInteger, pdReturnValue);
    // Holds a table name of up to 50 characters. Neither this nor the user has a value yet, and no
    // open rule fills them for a stored procedure, so both must be set before each execution.
    SPGetNextUserSerial->addParam(u"@PTable"_s, ftString, pdInput, {}, 50);
    SPGetNextUserSerial->addParam(u"@PUser"_s, ftInteger, pdInput);
    // Both keys travel in and out: what is in them is sent with the call, and the procedure's
    // answer overwrites it. A value left from the last call is therefore sent again unless it is
    // reset.
    SPGetNextUserSerial->addParam(u"@PKey1"_s, ftInteger, pdInputOutput);
    SPGetNextUserSerial->addParam(u"@PKey2"_s, ftInteger, pdInputOutput);
    // Only the procedure name is bound here; its parameters are not declared, so the code that
    // sends a notification has to add them.
    AddNotificationSP = new TTvADOStoredProc(*Conn1, u"VornParlendoNotification_Insert;1"_s, this);
    AddNotificationSP->setObjectName(u"AddNotificationSP"_s);

    // The account's protocols' materials, and the packhouse products its screens fill.
    for (TDataSet* ds : std::initializer_list<TDataSet*>{SprayMetirialsByProtocolQry, NewSprayMetirialsToProtocolQry,
                                                         KestrumProductsQry})
        m_accountLists.push_back(ds);

    // These two keep their rows across a silent reconnect.
    for (TTvADODataSet* ds : {UnitsQry, DepartmentsQry})
        ds->BeforeClose = [this](TDataSet&) {
            // Abort leaves the close before it happens, so the rows survive. At any other time the
            // lists close normally. Keeping them is harmless for the account, since both are
            // selected by language alone and hold no user's rows.
            if (Reconnecting)
                Abort();
        };
    // These four come last because only now do all the dataset pointers have their objects; called
    // earlier they would find members that are still null. Handlers are already in place on most
    // lists at this point, so a set-up routine that assigns BeforeOpen or AfterOpen anew has to
    // take over the reconnecting, parameter filling or detaching done above.
    setUpPlots();
    setUpProtocols();
    setUpListFields();
    setUpComputedFields();
}
