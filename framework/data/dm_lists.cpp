// The rules of the shared lists: the plots list, the protocol lists, computed fields, the key
// routines, and the read-only and super-user modes of the user's profile.
#include "dm.h"

#include "../session/globals.h"
#include "../session/mainfrmbase.h"
#include "../texts/langstrings.h"
#include "../ui/textdirection.h"
#include "../utils/datasetutils.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// Runs `write` with SuppressListCheck set, restoring the flag after.
template <typename F>
void withListCheckSuppressed(bool& flag, F&& write)
{
    // The flag goes back to its earlier value, not to false, so a call made inside another
    // suppressed write leaves the outer suppression in force. The exception path restores it too;
    // a flag left set would let typed varieties through unchecked.
    const bool saved = flag;
    flag = true;
    try {
        write();
    } catch (...) {
        flag = saved;
        throw;
    }
    flag = saved;
}

// The plot's name: number, variety, description, "in", location.
QString plotName(const TDataSet& d, bool isolated)
{
    // Parts are joined by single spaces and an empty part keeps its place, so plot 12 with variety
    // Rose and no TypeInfo starts "12 Rose  " with two spaces. With `isolated` set, the typed
    // texts get their own reading direction; empty ones stay bare, so no marks are added around
    // nothing. The number is not wrapped.
    QStringList parts{d.FieldByName(u"FieldNo"_s).asString()};
    for (const QString& typed : {d.FieldByName(u"LuType"_s).asString(), d.FieldByName(u"TypeInfo"_s).asString(),
                                 d.FieldByName(u"FieldDesc"_s).asString()})
        parts << (isolated && !typed.isEmpty() ? Isolated(typed) : typed);
    const QString location = d.FieldByName(u"FieldLocation"_s).asString();
    parts << LangText(410) << (isolated && !location.isEmpty() ? Isolated(location) : location);
    return parts.join(u' ');
}
} // namespace

// The name for display, with each typed part isolated so that mixed right-to-left and
// left-to-right text keeps its order. It is rebuilt from the parts because the calculated Name
// field holds the same words without isolation.
QString PlotCaption(const TDataSet& plots)
{
    // Several lists can be passed in, and not each has the five parts. One missing part is enough
    // to fall back to the list's own Name field, which must then exist.
    for (const char16_t* part : {u"FieldNo", u"LuType", u"TypeInfo", u"FieldDesc", u"FieldLocation"})
        if (!plots.FindField(QString::fromUtf16(part)))
            return plots.FieldByName(u"Name"_s).asString();
    return plotName(plots, true);
}

// Declares the columns of the plots list and hangs its rules on the events. The columns come
// first, because the OnChange handlers are attached to field objects that addField has created.
void TData::setUpPlots()
{
    TTvADODataSet& ds = *FieldsQry;
    ds.addField(u"Code"_s, ftAutoInc).setReadOnly();
    ds.addField(u"UserCode"_s, ftInteger).setRequired();
    ds.addField(u"AYear"_s, ftInteger).setRequired();
    ds.addField(u"FieldNo"_s, ftWideString, 20).setRequired();
    ds.addField(u"TypeCode"_s, ftInteger).setRequired();
    ds.addField(u"LuType"_s, ftWideString, 50).setRequired();
    ds.addField(u"TypeInfo"_s, ftWideString, 50);
    ds.addField(u"FieldDesc"_s, ftWideString, 50).setRequired();
    ds.addField(u"FieldLocation"_s, ftWideString, 50).setRequired();
    ds.addField(u"LocationCode"_s, ftInteger);
    ds.addField(u"Dunams"_s, ftFloat).setRequired();
    ds.addField(u"FromLineNo"_s, ftInteger);
    ds.addField(u"UntilLineNo"_s, ftInteger);
    ds.addField(u"LineLength"_s, ftFloat);
    ds.addField(u"LineWidth"_s, ftFloat);
    ds.addField(u"Density"_s, ftInteger);
    ds.addField(u"PlantingInfo"_s, ftWideString, 50);
    ds.addField(u"PlantDate"_s, ftDateTime);
    ds.addField(u"FirstPickDate"_s, ftDateTime);
    ds.addField(u"LastPickDate"_s, ftDateTime);
    ds.addField(u"PickIntervalIndays"_s, ftFloat);
    ds.addField(u"MenagmentSystemCode"_s, ftInteger).setRequired();
    ds.addField(u"FieldTypeCode"_s, ftInteger).setRequired();
    ds.addField(u"SoilTypeCode"_s, ftInteger);
    ds.addField(u"WaterTypeCode"_s, ftInteger);
    ds.addField(u"WorkerCode"_s, ftInteger);
    ds.addField(u"Category1Code"_s, ftInteger);
    ds.addField(u"Category2Code"_s, ftInteger);
    ds.addField(u"Category3Code"_s, ftInteger);
    ds.addField(u"FamilyCode"_s, ftInteger);
    ds.addField(u"NewField"_s, ftBoolean);
    ds.addField(u"Organic"_s, ftBoolean);
    ds.addField(u"Active"_s, ftBoolean);
    ds.addField(u"Remarks"_s, ftWideString, 200);
    ds.addField(u"GIS"_s, ftWideString, 50);
    ds.addField(u"Cordinates"_s, ftWideString, 100);
    ds.addField(u"Pic"_s, ftGraphic);
    // Each lookup field finds its text through the code held in the plot's row, so the list behind
    // it must be open for a name to appear. LuType is not one of them: it is text stored in the
    // plot itself, guarded by its OnChange below.
    ds.addLookupField(u"LuMenagment"_s, ftWideString, 50, u"MenagmentSystemCode"_s, ManagmentSystemsQry, u"Code"_s, u"Name"_s);
    ds.addLookupField(u"LuWorker"_s, ftWideString, 50, u"WorkerCode"_s, WorkersQry, u"Code"_s, u"Name"_s);
    ds.addLookupField(u"LuSoilType"_s, ftWideString, 50, u"SoilTypeCode"_s, SoilTypesQry, u"Code"_s, u"Name"_s);
    ds.addLookupField(u"LuFieldType"_s, ftWideString, 50, u"FieldTypeCode"_s, FieldsTypesQry, u"Code"_s, u"Name"_s);
    ds.addLookupField(u"LuCategory1"_s, ftWideString, 50, u"Category1Code"_s, Category1Qry, u"Code"_s, u"Name"_s);
    ds.addLookupField(u"LuCategory2"_s, ftWideString, 50, u"Category2Code"_s, Category2Qry, u"Code"_s, u"Name"_s);
    ds.addLookupField(u"LuCategory3"_s, ftWideString, 50, u"Category3Code"_s, Category3Qry, u"Code"_s, u"Name"_s);
    // Water types are matched on UserSerial, while the other lookups of this list match on Code.
    // WaterTypeCode therefore holds a UserSerial.
    ds.addLookupField(u"LuWaterType"_s, ftWideString, 50, u"WaterTypeCode"_s, WaterTypesQry, u"UserSerial"_s, u"Name"_s);
    ds.addLookupField(u"LuSeason"_s, ftWideString, 50, u"AYear"_s, SeasonsQry, u"Code"_s, u"Name"_s);
    // Both calculated fields get the same text. The stored parts take at most 20 + 4 × 50 = 220
    // characters, which with five spaces leaves 75 of the 300 for the word "in" of the current
    // language.
    ds.addCalculatedField(u"Name"_s, ftWideString, 300);
    ds.addCalculatedField(u"LuName"_s, ftWideString, 300);

    ds.AfterOpen = [this](TDataSet& d) {
        // Once loaded, the rows are a local copy without a connection. Post and Delete change only
        // that copy; the server is reached through the hooks called in BeforePost and
        // BeforeDelete.
        FieldsQry->setConnection(nullptr);
        auto& hooks = cropRecordsHooks();
        // An existing plots screen owns the filter, so it is asked to reapply its own, and without
        // a reset hook the filter stays as it is. With no screen, only active plots are left
        // visible.
        if (hooks.plotsScreenExists && hooks.plotsScreenExists()) {
            if (hooks.resetPlotsFilter)
                hooks.resetPlotsFilter();
        } else {
            d.setFilter(u"Active = 1"_s);
            // Switching the filter off and on again applies it to the newly loaded rows even when
            // it was already on before the open.
            d.setFiltered(false);
            d.setFiltered(true);
        }
    };
    ds.OnNewRecord = [this](TDataSet& d) {
        // Without a main window there is no user or season, and -1 stands in for both.
        d.FieldByName(u"UserCode"_s).setValue(MainFrm ? MainFrm->UserCode : -1);
        d.FieldByName(u"AYear"_s).setValue(MainFrm ? MainFrm->AYear : -1);
        d.FieldByName(u"NewField"_s).setValue(false);
        // A new plot starts with the variety of the plot posted last, as kept by AfterPost. A type
        // code of 0 means there is nothing to repeat, and these four fields stay empty.
        if (LastPlotTypeCode != 0) {
            d.FieldByName(u"TypeCode"_s).setValue(LastPlotTypeCode);
            d.FieldByName(u"FieldDesc"_s).setValue(LastPlotFieldDesc);
            d.FieldByName(u"TypeInfo"_s).setValue(LastPlotTypeInfo);
            // Writing LuType runs its OnChange, which would clear the value and throw. The
            // suppression marks this write as one made by the program and not typed.
            withListCheckSuppressed(SuppressListCheck,
                                    [&] { d.FieldByName(u"LuType"_s).setValue(LastPlotLuType); });
        }
        // Setting the line numbers runs CalcPlotArea, which returns early while the last line is
        // 0, so no area is worked out for a new plot yet.
        d.FieldByName(u"FromLineNo"_s).setValue(0);
        d.FieldByName(u"UntilLineNo"_s).setValue(0);
        d.FieldByName(u"Active"_s).setValue(true);
        d.FieldByName(u"Organic"_s).setValue(false);
        d.FieldByName(u"FieldLocation"_s).setValue(QString());
    };
    ds.OnCalcFields = [](TDataSet& d) {
        // The plain form, without direction marks, goes into the data. PlotCaption makes the
        // isolated form when a plot is shown.
        const QString name = plotName(d, false);
        d.FieldByName(u"Name"_s).setValue(name);
        d.FieldByName(u"LuName"_s).setValue(name);
    };
    // A change in one of these four inputs works the area out again and overwrites what Dunams
    // held. Dunams is not watched itself, so an area typed by hand stays until one of the four
    // changes.
    for (const QString& name : {u"FromLineNo"_s, u"UntilLineNo"_s, u"LineLength"_s, u"LineWidth"_s})
        ds.FieldByName(name).OnChange = [this](TField&) { CalcPlotArea(); };
    // The variety is written only by the variety pickers; a typed name is refused and cleared.
    ds.FieldByName(u"LuType"_s).OnChange = [this](TField& f) {
        // Emptying the field is allowed. The flag lets the program's own writes pass, among them
        // the clear two lines below, which fires this handler again.
        if (SuppressListCheck || f.asString().isEmpty())
            return;
        // The refused text is cleared before the throw, because nothing after the throw runs and
        // the text would otherwise remain in the row.
        withListCheckSuppressed(SuppressListCheck, [&] { f.clear(); });
        throw TDbError(LangText(409));
    };
    ds.BeforePost = [this](TDataSet& d) {
        // The required fields are checked ahead of the Tag test, so rows posted in a bulk update
        // go through the check as well.
        FieldsQry->CheckRequired();
        if (d.Tag == -1)
            return;   // a bulk update in progress posts locally
        // Written whether or not the plots screen is open: a post is never silently dropped.
        auto& hooks = cropRecordsHooks();
        // The hook runs before the local post, so an error from the server write leaves through
        // here and the row is not posted as if it had been saved. A state other than insert counts
        // as an update. With no hook installed the post stays local.
        if (d.State() == dsInsert) {
            if (hooks.InsertFieldRow)
                hooks.InsertFieldRow(*FieldsQry);
        } else if (hooks.UpdateFieldRow) {
            hooks.UpdateFieldRow(*FieldsQry);
        }
    };
    ds.AfterPost = [this](TDataSet& d) {
        // These values feed OnNewRecord. There is no Tag test here, so edits and bulk posts count
        // too: after CopyFamilyPicturesToFields the defaults come from the last plot it posted.
        LastPlotTypeCode = d.FieldByName(u"TypeCode"_s).asInteger();
        LastPlotFieldDesc = d.FieldByName(u"FieldDesc"_s).asString();
        LastPlotTypeInfo = d.FieldByName(u"TypeInfo"_s).asString();
        LastPlotLuType = d.FieldByName(u"LuType"_s).asString();
    };
    ds.BeforeDelete = [this](TDataSet&) {
        // As with posting, the server row goes first and the local one after it. Without a hook
        // only the local row is deleted.
        if (cropRecordsHooks().DeleteFieldRow)
            cropRecordsHooks().DeleteFieldRow(*FieldsQry);
    };
}

// Works out the area in dunams, of 1000 square metres each, from the number of lines, their width
// and their length in metres. It runs from the OnChange of these inputs and writes only Dunams,
// which has no OnChange of its own, so it does not call itself again.
void TData::CalcPlotArea()
{
    TDataSet& d = *FieldsQry;
    const TField& length = d.FieldByName(u"LineLength"_s);
    const TField& width = d.FieldByName(u"LineWidth"_s);
    const TField& until = d.FieldByName(u"UntilLineNo"_s);
    // With an input missing, the area already in the row is kept and not set to zero. A last line
    // of 0 means the lines have not been entered.
    if (length.isNull() || width.isNull() || until.asInteger() == 0)
        return;
    const int lines = until.asInteger() - d.FieldByName(u"FromLineNo"_s).asInteger() + 1;
    d.FieldByName(u"Dunams"_s).setValue(lines * width.asFloat() * length.asFloat() / 1000.0);
}

// The existing and the new protocols follow the same rules and differ in the hooks they call and
// in the marketer preset, so one helper sets up both lists.
void TData::setUpProtocols()
{
    // The handlers outlive this function. They therefore capture `list` and `isNew` by value; a
    // reference would point at a parameter that is gone by the time an event fires.
    const auto bind = [this](TTvADODataSet* list, bool isNew) {
        list->OnNewRecord = [isNew](TDataSet& d) {
            d.FieldByName(u"UserCode"_s).setValue(MainFrm ? MainFrm->UserCode : -1);
            if (isNew)
                d.FieldByName(u"MarketerCode"_s).setValue(-999);
        };
        list->BeforePost = [this, list, isNew](TDataSet& d) {
            // Set before the write, so the change is noted even when the hook fails or none is
            // installed.
            ProtocolsChanged = true;
            // The hooks are looked up at each post and not when the handlers are set, so a hook
            // installed later is still used.
            auto& hooks = cropRecordsHooks();
            // The insert procedure gives the new protocol its code.
            const auto& write = d.State() == dsInsert ? (isNew ? hooks.InsertNewProtocol : hooks.InsertProtocol)
                                                      : (isNew ? hooks.UpdateNewProtocol : hooks.UpdateProtocol);
            if (write)
                write(*list);
        };
        list->BeforeDelete = [this, list, isNew](TDataSet&) {
            // A deletion counts as a change just as a post does, and is noted before the server is
            // asked.
            ProtocolsChanged = true;
            const auto& remove = isNew ? cropRecordsHooks().DeleteNewProtocol : cropRecordsHooks().DeleteProtocol;
            if (remove)
                remove(*list);
        };
    };
    bind(ProtocolsQry, false);
    bind(ProtocolsNewQry, true);
    SprayMetirialsByProtocolQry->BeforePost = [this](TDataSet& d) {
        // Inserted rows are written by the materials screen itself.
        if (d.State() == dsEdit && cropRecordsHooks().UpdateProtocolMaterial)
            cropRecordsHooks().UpdateProtocolMaterial(*SprayMetirialsByProtocolQry);
    };
    SprayMetirialsByProtocolQry->BeforeDelete = [this](TDataSet&) {
        if (cropRecordsHooks().DeleteProtocolMaterial)
            cropRecordsHooks().DeleteProtocolMaterial(*SprayMetirialsByProtocolQry);
    };
}

namespace {
// Field lists several lists share, in AddFields' words.
constexpr const char* kSupplierFields = "UserCode:I UserSerial:I Name:S100 Address:S200 City:S50 Zip:S10 Fax:S30 "
                                        "Email:S100 Tel1:S30 Tel2:S30 ContactPerson:S50 Remarks:S200 Active:B";
// An entry is a field name, a colon and a type letter, with a length after S, and spaces part the
// entries. This pair serves the plain code tables.
constexpr const char* kCodeAndName = "Code:I Name:S50";
} // namespace

// Declares the columns of the remaining lists from one table, then adds the few that do not fit
// it. The plots list is absent here because setUpPlots declares its own.
void TData::setUpListFields()
{
    // Neighbouring literals are joined with nothing between them. A description broken over
    // several lines therefore needs the space before each closing quote, or the last field of one
    // line runs into the first of the next. The pointers are copied as the table is built, so the
    // datasets must exist by then.
    const std::pair<TDataSet*, const char*> lists[] = {
        {ManagmentSystemsQry, "Code:I Name:S50 UseNewSpraySystem:B MarketerCode:I"},
        {FertTypesQry, "UserCode:I UserSerial:I Name:S100 EngName:S100 N:F K:F P:F Weight:F Price:F DepartmentCode:I "
                       "ProductId:S30 Units:S20 StockAmount:F Remarks:S200 FK:I UnitsCode:I ItemTypeCode:I"},
        {WorkersGroupsQry, "UserCode:I Code:I Name:S50 HoursInWorkingDay:F HourPrice:F ExtraHourPrice:F "
                           "ExtraHourPrice2:F GroupBonus:F HoursInSpecialDay:F"},
        {WorkersQry, "Code:I Name:S50 EngName:S50 HoursInWorkingDay:F HoursInSpecialDay:F WorkersGroupCode:I Bonus:F "
                     "CardNo:S20 VornNo:S20 Active:B"},
        {SprayMetirialsQry, "Code:A Name:S50 EngName:S50 GenericName:S100 UnitsCode:I"},
        {ProductsQry, "UserCode:I UserSerial:I DepartmentCode:I Name:S100 EngName:S100 ProductId:S30 Units:S20 "
                      "StockAmount:F Price:F Remarks:S200 FK:I Active:B"},
        {ProductsByDepartmentQry, "UserCode:I UserSerial:I Name:S100 EngName:S100 Price:F DepartmentCode:I "
                                  "ProductId:S30 Units:S20 StockAmount:F Remarks:S200 FK:I"},
        {ProductsByDepartmentPacksQry, "UserCode:I UserSerial:I Name:S100 EngName:S100 Price:F DepartmentCode:I "
                                       "ProductId:S30 Units:S20 StockAmount:F Remarks:S200 FK:I ItemTypeCode:I"},
        {SuppliersQry, kSupplierFields},
        {ClientsQry, kSupplierFields},
        {BankAccountsQry, "UserCode:I UserSerial:I BankCode:I BranchNo:S20 AccountNo:S50 Name:S50 Remarks:S50 "
                          "MainAccount:B"},
        {MarketersProductsQry, "UserCode:I UserSerial:I Name:S100 NameToPrint:S100 MarketerCode:I "
                               "MarketerProductCode:I FamilyCode:I CalcWeightType:B Export:B ForSorting:B Weight:F "
                               "Akivut:S100 PalletCode:I BoxCode:I BoxesInPallet:I HatsPerPallet:I UnitsPerBox:I "
                               "PackTreeCode:I SortOrder:I Active:B Vat:B"},
        {AllPayersQry, "UserSerial:I Name:S100 Source:I Active:B"},
        {FieldsInfoQry, "Code:I FieldNo:S20 LuType:S50 FamilyCode:I FromLineNo:I UntilLineNo:I FieldDesc:S50 "
                        "FieldLocation:S50 LocationCode:I Dunams:F PlantDate:D FirstPickDate:D LastPickDate:D "
                        "MenagmentSystemCode:I Active:B"},
        {SprayMetirialsPerUserQry, "Code:I Name:S50 EngName:S50 GenericName:S100 Pest:S50 WaitingDays:F "
                                   "MaxAmountPerDunam:F FK:I Flag:I"},
        {FieldOpQry, "Code:I Name:S50 UserCanEdit:B"},
        {ProtocolsQry, "Code:I Name:S50 MarketerCode:I UserCode:I"},
        {ProtocolsNewQry, "Code:I Name:S50 MarketerCode:I UserCode:I"},
        {SprayMetirialsByProtocolQry, "MenagmentSystemCode:I SprayMetirialCode:I Name:S50 Pest:S50 "
                                      "MinAmountPerDunam:F MaxAmountPerDunam:F WaterPerDunam:F WaitingDays:F "
                                      "InPrecent:F Remarks:S50"},
        {NewSprayMetirialsToProtocolQry, "SprayMetirialCode:I Name:S50"},
        {ClientsDQry, "ClientCode:I Code:I Name:S100 WHName:S100 LocName:S100"},
        {BudgetClausesQry, "UserCode:I UserSerial:I Name:S100 Remarks:S200"},
        {GrowerTypesQry, "TypeCode:A LuType:S50 LuTypeEng:S50 Name:S50 Pic:G FamilyCode:I"},
        {SeasonsQry, "UserCode:I Code:I Name:S50 BeginDate:D EndDate:D"},
        {InstractorsQry, "UserSerial:I Name:S50 EngName:S50"},
        {SprayersQry, "UserCode:I UserSerial:I Name:S100 PlateNo:S30 MaintGroupCode:I ADate:D AYear:I Volume:F "
                      "Remarks:S200"},
        {GrowersQry, "UserCode:I Name:S100 Remarks:S200 GrowerNo:I ExtGrower:B GrowerHNo:I"},
        {FamiliesQry, "Code:A Name:S50 FamilyTypeCode:I ProtocolCode:I"},
        {FieldStageQry, kCodeAndName},
        {SprayMethodQry, kCodeAndName},
        {UnitsQry, kCodeAndName},
        {ItemTypesQry, kCodeAndName},
        {FieldsTypesQry, kCodeAndName},
        {WindSpeedQry, kCodeAndName},
        {TemperatureQry, kCodeAndName},
        {specializationsAreaQry, kCodeAndName},
        {WorkersDaysOffTypesQry, kCodeAndName},
    };
    // A new list only needs a row in the table above. A lookup field cannot be written there,
    // since it also needs its key field and source list, and is added below.
    for (const auto& [list, fields] : lists)
        AddFields(*list, fields);
    // Clients share the supplier description, so a column only clients have is added here; placed
    // in the shared text it would appear in the suppliers as well.
    ClientsQry->addField(u"AkivutFormula"_s, ftWideString, 100);
    // Units begin as a plain code table, and this flag is added apart for the same reason.
    UnitsQry->addField(u"UseInSprayDiary"_s, ftBoolean);
    // This is the key that LuMarketer below looks up by, so it is declared before it.
    ClientsQry->addField(u"MarketerCode"_s, ftInteger);
    // Lookup keys come from the descriptions above: DepartmentCode here, FamilyCode and
    // MarketerCode for the marketers' products. Renaming one there breaks the lookup here.
    ProductsQry->addLookupField(u"LuDepartment"_s, ftWideString, 50, u"DepartmentCode"_s, DepartmentsQry, u"Code"_s,
                                u"Name"_s);
    ClientsQry->addLookupField(u"LuMarketer"_s, ftWideString, 50, u"MarketerCode"_s, GrowerMarketersQry, u"Code"_s,
                               u"Name"_s);
    MarketersProductsQry->addLookupField(u"LuFamily"_s, ftWideString, 50, u"FamilyCode"_s, GrowersFamiliesQry,
                                         u"Code"_s, u"Name"_s);
    MarketersProductsQry->addLookupField(u"LuMarketer"_s, ftWideString, 50, u"MarketerCode"_s, GrowerMarketersQry,
                                         u"Code"_s, u"Name"_s);
}

// Sets the rules of the workers' and products' composed names, and what follows from opening the
// user's profile.
void TData::setUpComputedFields()
{
    // Name and EngName hold at most 50 characters each, and the comma with four spaces adds 5, so
    // 105 of the 150 can be used.
    WorkersQry->addCalculatedField(u"FullName"_s, ftWideString, 150);
    WorkersQry->OnCalcFields = [](TDataSet& d) {
        QString name = d.FieldByName(u"Name"_s).asString();
        const QString english = d.FieldByName(u"EngName"_s).asString();
        // The separator is added only with an English name, so a worker without one does not show
        // a trailing comma.
        if (!english.isEmpty())
            name += u",    "_s + english;
        d.FieldByName(u"FullName"_s).setValue(name);
    };
    KestrumProductsQry->OnCalcFields = [](TDataSet& d) {
        // The parts are trimmed before joining, so padded columns leave no wide gaps: "12 ", "Rose
        // " and "Red " give "12 Rose Red" as Name and "Rose Red" as NameOnly. An empty part still
        // leaves its space.
        const auto t = [&](const char16_t* f) { return d.FieldByName(QString::fromUtf16(f)).asString().trimmed(); };
        d.FieldByName(u"Name"_s).setValue(t(u"Code") + u' ' + t(u"PRODUCTNAME") + u' ' + t(u"TRANSACTIONNAME"));
        d.FieldByName(u"NameOnly"_s).setValue(t(u"PRODUCTNAME") + u' ' + t(u"TRANSACTIONNAME"));
    };
    UserInfoQry->AfterOpen = [this](TDataSet& d) {
        // The profile stays readable as a local copy after this, for the menus, the caption and
        // WebPassword.
        UserInfoQry->setConnection(nullptr);
        const bool superUser = d.FieldByName(u"SuperUser"_s).asBoolean();
        // The mode is entered once. When a super user later opens another account's profile,
        // SuperUserMode is already set, so neither branch runs: the accounts list is not loaded
        // again and the combo stays visible even if that account is an ordinary one.
        if (superUser && !SuperUserMode) {
            if (MainFrm)
                MainFrm->setAccountsComboVisible(true);
            EnterSuperUserMode();
        } else if (!superUser && !SuperUserMode && MainFrm) {
            MainFrm->setAccountsComboVisible(false);
        }
        // SetMenusAfterLogin reads this flag, so the profile has to be open before the menus are
        // set.
        ReadOnlyUser = d.FieldByName(u"ReadOnly"_s).asBoolean();
    };
}

// Loads the accounts a super user may switch between and refills the combo. Conn1 must be open,
// since the list is attached to it just for the load.
void TData::EnterSuperUserMode()
{
    SuperUserMode = true;
    // Stays set through both the load and the refill of the combo, so that code reacting to the
    // combo can tell a refill from a user's choice. Both ways out lower it again.
    SuperUserListLoading = true;
    SuperUserQry->Close();
    SuperUserQry->setConnection(Conn1);
    SuperUserQry->ParamByName(u"@PSuperUser"_s).setValue(MainFrm ? MainFrm->UserCode : -1);
    try {
        SuperUserQry->Open();
    } catch (...) {
        // A failed load must not leave the list attached or the loading flag up; the error itself
        // goes on to the caller.
        SuperUserQry->setConnection(nullptr);
        SuperUserListLoading = false;
        throw;
    }
    SuperUserQry->setConnection(nullptr);
    if (MainFrm)
        MainFrm->resetAccountsCombo();
    SuperUserListLoading = false;
}

// Writes the next key into the current row, which must be in insert or edit state.
void TData::GetNextUserSerial(TDataSet& dataSet, const QString& tableName, const QString& fieldName)
{
    // The key goes in even where the grid keeps the user from typing one.
    TField& key = dataSet.FieldByName(fieldName);
    // The number is fetched before the field is unlocked, so a failing procedure leaves the field
    // as it was.
    const int serial = NextUserSerial(tableName);
    const bool readOnly = key.readOnly();
    key.setReadOnly(false);
    // The guard puts the old setting back on leaving, also when setting the value throws, so the
    // field does not stay open to typing.
    const auto restore = qScopeGuard([&] { key.setReadOnly(readOnly); });
    key.setValue(serial);
}

// Gives an empty text while the profile is missing or closed, so it can be called before login.
QString TData::WebPassword() const
{
    return UserInfoQry && UserInfoQry->Active() ? UserInfoQry->FieldByName(u"WebPassword"_s).asString() : QString();
}

// The procedure returns its answer in the @PKey1 parameter and not as rows. The value is the next
// key as it stands, unlike NextTableSerial, which adds 1.
int TData::NextUserSerial(const QString& tableName)
{
    SPGetNextUserSerial->ParamByName(u"@PTable"_s).setValue(tableName);
    SPGetNextUserSerial->ParamByName(u"@PUser"_s).setValue(MainFrm ? MainFrm->UserCode : -1);
    // The same procedure object serves each call, so the keys of the previous call are emptied
    // before this one.
    SPGetNextUserSerial->ParamByName(u"@PKey1"_s).setValue(QVariant());
    SPGetNextUserSerial->ParamByName(u"@PKey2"_s).setValue(QVariant());
    SPGetNextUserSerial->ExecProc();
    return SPGetNextUserSerial->ParamByName(u"@PKey1"_s).asInteger();
}

// The procedure returns a row whose Serial is the last one used: 41 there gives 42 here. The
// command changes with the name passed in, so the dataset is closed first.
int TData::NextTableSerial(const QString& procName)
{
    GetTableSerialQry->Close();
    GetTableSerialQry->CommandText = procName + u";1"_s;
    GetTableSerialQry->Open();
    return GetTableSerialQry->FieldByName(u"Serial"_s).asInteger() + 1;
}

// Follows each plot's TypeCode to its grower type, that type's FamilyCode to the family, and
// copies the family's image into Pic. A plot whose type or family is not found keeps its picture.
void TData::CopyFamilyPicturesToFields()
{
    TTvADODataSet& plots = *FieldsQry;
    if (!plots.Active())
        return;
    // This makes BeforePost return before its hooks, so the pictures are posted to the local rows
    // and no plot is sent to the server.
    plots.Tag = -1;
    plots.First();
    plots.DisableControls();
    // Runs on success and on failure. With Tag left at -1, later edits by the user would stay
    // local and never be saved; with the controls left disabled, the screens would stop following
    // the list.
    const auto restore = [&] {
        plots.Tag = 0;
        plots.First();
        plots.EnableControls();
    };
    try {
        // The families are opened here when needed, but the grower types are not: while those are
        // closed the loop passes over the plots and changes nothing.
        if (!GrowersFamiliesQry->Active())
            reopen(GrowersFamiliesQry);
        while (!plots.Eof()) {
            const QVariant type = plots.FieldByName(u"TypeCode"_s).value();
            if (GrowerTypesQry->Active() && GrowerTypesQry->Locate(u"TypeCode"_s, type)) {
                const QVariant family = GrowerTypesQry->FieldByName(u"FamilyCode"_s).value();
                if (GrowersFamiliesQry->Locate(u"Code"_s, family)) {
                    plots.Edit();
                    plots.FieldByName(u"Pic"_s).setValue(GrowersFamiliesQry->FieldByName(u"FamilyImage"_s).value());
                    plots.Post();
                }
            }
            plots.Next();
        }
        plots.UpdateBatch();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// An open dataset would not fetch again on Open alone, so it is closed first. Parameters keep the
// values they had.
void TData::reopen(TTvADODataSet* dataSet)
{
    dataSet->Close();
    dataSet->Open();
}

// Opens a list for one marketer and does nothing when it already shows that marketer, which keeps
// its current row and saves a trip to the server.
void OpenForMarketer(TTvADODataSet& list, int marketerCode)
{
    TParameter& marketer = list.ParamByName(u"@PMarketer"_s);
    // The null test keeps an unset parameter from passing for marketer 0, since a null may read as
    // 0.
    if (list.Active() && !marketer.isNull() && marketer.asInteger() == marketerCode)
        return;
    list.Close();
    marketer.setValue(marketerCode);
    list.Open();
}
