/*
 * Fills two tables at start-up and does no work of its own until something calls into them. The
 * hooks let code elsewhere write plots and protocols and reach the plots screen and the activity
 * editor without including their headers; the factories make the windows by class name. Both
 * halves meet in the global window pointers: a hook or factory first looks whether a window stands
 * there and makes one through the registry or with new if not. The hooks ask the registry at the
 * moment they are called, so the two registrations may run in either order, but both must be done
 * before the first login uses them.
 */
#include "register.h"
#include "activities/diaryworkeditaddfrm.h"
#include "diaries/diaryviewfrm.h"
#include "diaries/diaryworkfrm.h"
#include "diaries/fieldactivitysnapfrm.h"
#include "diaries/growerfielsopfrm.h"
#include "diaries/pickplanfrm.h"
#include "diaries/sprayinstructionsfrm.h"
#include "diaries/sprayviewfrm.h"
#include "irrigation/diarywaterdailyfrm.h"
#include "irrigation/diarywaterfrm.h"
#include "irrigation/diarywaterupdatefrm.h"
#include "irrigation/waterplanr1frm.h"
#include "logs/complaintsfrm.h"
#include "logs/plasterdistfrm.h"
#include "logs/rodentcontrolfrm.h"
#include "logs/toolsdistfrm.h"
#include "mapping/kmzuploadfrm.h"
#include "mapping/locationmapfrm.h"
#include "mapping/userdocsfrm.h"
#include "maintenance/diarymaintdetailsfrm.h"
#include "maintenance/diarymaintfrm.h"
#include "maintenance/instractorsfrm.h"
#include "maintenance/instructorvisitsfrm.h"
#include "maintenance/postharvestfrm.h"
#include "monitoring/diarygroundcheckfrm.h"
#include "monitoring/diarypetsmonitorfrm.h"
#include "plots/categoriesfrm.h"
#include "plots/fieldsfrm.h"
#include "plots/fieldssyncfrm.h"
#include "plots/fieldwrites.h"
#include "plots/newfieldfrm.h"
#include "protocols/copysprayprotocolnewfrm.h"
#include "protocols/protocolsfrm.h"
#include "protocols/protocolwrites.h"
#include "protocols/sprayasistfrm.h"
#include "protocols/spraycomviewfrm.h"
#include "protocols/spraymaterialscombinationfrm.h"
#include "protocols/spraymetirialsbyprotocolfrm.h"
#include "protocols/spraymetirialsbyprotocolnewfrm.h"
#include "sprayorders/spraycmd1rfrm.h"
#include "sprayorders/spraycmdrfrm.h"
#include "surveys/risksfrm.h"

#include "framework/data/dm.h"
#include "framework/session/globals.h"

#include <QComboBox>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

// The hooks keep plain pointers to the data module and to its connection, so both must outlive the
// last call of a hook. Conn1 is read here once: it has to be set before this call, and a
// connection object put in its place later would not reach the hooks that hold conn.
void registerCropRecordsHooks(TData& data)
{
    // A reference to the shared set of hooks; filling a copy would leave the callers with nothing
    // to call.
    CropRecordsHooks& hooks = cropRecordsHooks();
    TTvADOConnection* conn = data.Conn1;
    // The lambda has the same name as the free function it calls. The hook hands over only the
    // data set, and the connection the routine writes through is added from the capture.
    hooks.InsertFieldRow = [conn](TTvADODataSet& plots) { InsertFieldRow(*conn, plots); };
    hooks.UpdateFieldRow = [conn](TTvADODataSet& plots) { UpdateFieldRow(*conn, plots); };
    hooks.DeleteFieldRow = [conn](TTvADODataSet& plots) { DeleteFieldRow(*conn, plots); };
    // The plots screen exists from login, hidden, as the list's screen.
    hooks.ensurePlotsScreen = [conn] {
        // A registry without the plots screen is no error: nothing is made, and plotsScreenExists
        // goes on answering false. An existing window is left as it is.
        ScreenRegistry& registry = ScreenRegistry::instance();
        if (!FieldsFrm && registry.has(u"TFieldsFrm"_s))
            registry.single(u"TFieldsFrm"_s, *conn);
    };
    // Looks at the global pointer at each call, so the answer follows the window being made or
    // destroyed.
    hooks.plotsScreenExists = [] { return FieldsFrm != nullptr; };
    hooks.resetPlotsFilter = [] {
        if (!FieldsFrm)
            return;
        // The combo's signals are held back while the index changes, and the handler is then
        // called by hand. That way it runs exactly once: setCurrentIndex would signal nothing if
        // the first entry were chosen already, and without the blocker a real change could run the
        // handler twice.
        const QSignalBlocker block(FieldsFrm->cmbFilter());
        FieldsFrm->cmbFilter()->setCurrentIndex(0);
        FieldsFrm->cmbFilterChange();
    };
    // The editor is made at the first login and lives for the run; its sub-types are read again
    // at every login, so another account never sees the last one's.
    hooks.ensureActivityEditor = [](TTvADOConnection& connection) {
        // Without the editor's screen in the registry the whole hook is skipped, the reading of
        // the sub-types included.
        ScreenRegistry& registry = ScreenRegistry::instance();
        if (!registry.has(u"TDiaryWorkEditAddFrm"_s))
            return;
        // The cast holds because the factory registered under this name below returns a
        // TDiaryWorkEditAddFrm. If that factory is ever changed to make another class, this line
        // and the spray orders' helper must change with it.
        auto* editor = DiaryWorkEditAddFrm ? DiaryWorkEditAddFrm
                                           : static_cast<TDiaryWorkEditAddFrm*>(
                                                 registry.single(u"TDiaryWorkEditAddFrm"_s, connection));
        // The rows of the last login are dropped before the connection is changed, and the list is
        // then read through the connection given by the caller, not through the conn the other
        // hooks hold.
        TTvADODataSet& subTypes = editor->FieldOpDQry();
        subTypes.Close();
        subTypes.setConnection(&connection);
        // Set up before Open, so the list lets go of the connection when the hook ends, also when
        // Open throws. The connection belongs to the caller, and the editor lives on after this
        // call.
        auto detach = qScopeGuard([&] { subTypes.setConnection(nullptr); });
        subTypes.Open();
    };
    TData* module = &data;
    hooks.InsertProtocol = [conn, module](TTvADODataSet& list) {
        // The protocols window's own marketer code: the materials screen may have changed the
        // list's since the window opened.
        InsertProtocol(*conn, list, ProtocolsFrm ? ProtocolsFrm->MarketerCode : module->ProtocolsMarketerCode);
        // The new-system list shows the user's own protocols: it follows the insert.
        module->ProtocolsNewQry->Close();
        // Reached only when the insert went through: if InsertProtocol throws, the new-system list
        // stays open with the rows it had.
        module->ProtocolsNewQry->Open();
    };
    // The same insert routine, with the fixed code -999 in the marketer's place and without
    // reopening the new-system list.
    hooks.InsertNewProtocol = [conn](TTvADODataSet& list) { InsertProtocol(*conn, list, -999); };
    hooks.UpdateProtocol = [conn](TTvADODataSet& list) { UpdateProtocol(*conn, list); };
    // Old and new protocols share one update routine; the deletes below differ, each with a
    // routine of its own.
    hooks.UpdateNewProtocol = [conn](TTvADODataSet& list) { UpdateProtocol(*conn, list); };
    // Lang is a global and is not captured, so the routine gets the language in force at the time
    // of the delete, not the one at start-up.
    hooks.DeleteProtocol = [conn](TTvADODataSet& list) { DeleteProtocol(*conn, list, Lang); };
    hooks.DeleteNewProtocol = [conn](TTvADODataSet& list) { DeleteNewProtocol(*conn, list); };
    hooks.UpdateProtocolMaterial = [conn](TTvADODataSet& materials) { UpdateProtocolMaterial(*conn, materials); };
    hooks.DeleteProtocolMaterial = [conn, module](TTvADODataSet& materials) {
        // The system number is taken from the parameter the shared materials query holds at the
        // time of the delete, not from the data set passed in. Whoever changes @PSystem without
        // reopening that query changes what is deleted here too.
        DeleteProtocolMaterial(*conn, materials, module->SprayMetirialsByProtocolQry->ParamByName(u"@PSystem"_s).asInteger());
    };
}

// The factories mostly ignore the connection they are given and use the global Data when they run,
// so Data must be set before the first screen is opened, though not yet at registration. The names
// are the keys by which commands and hooks ask for a screen: a changed name has to be changed at
// its callers as well.
void registerCropRecordsScreens(ScreenRegistry& registry)
{
    // The screens work on the data module's shared lists, so they take the module itself.
    registry.registerScreen(u"TFieldsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        // The pattern of most factories below: a window that exists is handed back as it is, and
        // the parent counts only for a new one. A second command therefore brings up the same
        // window with its present state.
        return FieldsFrm ? FieldsFrm : new TFieldsFrm(*Data, parent);
    });
    registry.registerScreen(u"TCategoriesFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return CategoriesFrm ? CategoriesFrm : new TCategoriesFrm(*Data, parent);
    });
    registry.registerScreen(u"TDiaryWorkEditAddFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryWorkEditAddFrm ? DiaryWorkEditAddFrm : new TDiaryWorkEditAddFrm(*Data, parent);
    });
    registry.registerScreen(u"TNewFieldFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return NewFieldFrm ? NewFieldFrm : new TNewFieldFrm(*Data, parent);
    });
    registry.registerScreen(u"TDiaryWorkFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryWorkFrm ? DiaryWorkFrm : new TDiaryWorkFrm(*Data, parent);
    });
    registry.registerScreen(u"TFieldActivitySnapFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return FieldActivitySnapFrm ? FieldActivitySnapFrm : new TFieldActivitySnapFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayInstructionsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayInstructionsFrm ? SprayInstructionsFrm : new TSprayInstructionsFrm(*Data, parent);
    });
    registry.registerScreen(u"TDiaryViewFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryViewFrm ? DiaryViewFrm : new TDiaryViewFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayViewFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayViewFrm ? SprayViewFrm : new TSprayViewFrm(*Data, parent);
    });
    // A new diary or plan window at every command, by the status the command gives.
    registry.registerScreenWithArgs(u"TDiaryWaterFrm"_s,
                                    [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
                                        // Looks at no global pointer, so two commands give two
                                        // windows. A command without a Status gets 2.
                                        return TDiaryWaterFrm::CreateWithStatus(
                                            *Data, args.value(u"Status"_s, 2).toInt(), parent);
                                    });
    registry.registerScreen(u"TDiaryWaterUpdateFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryWaterUpdateFrm ? DiaryWaterUpdateFrm : new TDiaryWaterUpdateFrm(*Data, parent);
    });
    registry.registerScreen(u"TDiaryPetsMonitorFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryPetsMonitorFrm ? DiaryPetsMonitorFrm : new TDiaryPetsMonitorFrm(*Data, parent);
    });
    registry.registerScreen(u"TDiaryGroundCheckFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryGroundCheckFrm ? DiaryGroundCheckFrm : new TDiaryGroundCheckFrm(*Data, parent);
    });
    registry.registerScreen(u"TComplaintsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ComplaintsFrm ? ComplaintsFrm : new TComplaintsFrm(*Data, parent);
    });
    registry.registerScreen(u"TToolsDistFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return ToolsDistFrm ? ToolsDistFrm : new TToolsDistFrm(*Data, parent);
    });
    registry.registerScreen(u"TPlasterDistFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return PlasterDistFrm ? PlasterDistFrm : new TPlasterDistFrm(*Data, parent);
    });
    registry.registerScreen(u"TRodentControlFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return RodentControlFrm ? RodentControlFrm : new TRodentControlFrm(*Data, parent);
    });
    // Made whole at once: the packhouse command sets its group after the making.
    registry.registerScreen(u"TDiaryMaintFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        if (DiaryMaintFrm)
            return DiaryMaintFrm;
        // The rest of the making is done here, before the window is handed back; a window that
        // exists has been through it already and is returned above.
        auto* diary = new TDiaryMaintFrm(*Data, parent);
        diary->ensureCreated();
        return diary;
    });
    registry.registerScreen(u"TDiaryMaintDetailsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryMaintDetailsFrm ? DiaryMaintDetailsFrm : new TDiaryMaintDetailsFrm(*Data, parent);
    });
    registry.registerScreenWithArgs(u"TPostHarvestFrm"_s,
                                    [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
        // The pointer is set here from what CreateForMachine returns. The machine's serial counts
        // only when the window is made: with one already there, the argument is not read. Without
        // the argument the serial is 0.
        if (!PostHarvestFrm)
            PostHarvestFrm = TPostHarvestFrm::CreateForMachine(parent, args.value(u"MachineSerial"_s).toInt());
        return PostHarvestFrm;
    });
    registry.registerScreen(u"TDiaryWaterDailyFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return DiaryWaterDailyFrm ? DiaryWaterDailyFrm : new TDiaryWaterDailyFrm(*Data, parent);
    });
    registry.registerScreen(u"TWaterPlanR1Frm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        // Takes no data module, unlike its neighbours.
        return WaterPlanR1Frm ? WaterPlanR1Frm : new TWaterPlanR1Frm(parent);
    });
    // A new mapping window at every command, for the marketer the command gives.
    registry.registerScreenWithArgs(u"TFieldsSyncFrm"_s,
                                    [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
                                        // A missing company code turns into 0, since an empty
                                        // QVariant converts to that.
                                        return TFieldsSyncFrm::CreateForCompany(
                                            parent, args.value(u"CompanyCode"_s).toInt());
                                    });
    registry.registerScreen(u"TLocationMapFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        // This window is given just the connection; it is taken from Data, not from the factory's
        // own argument.
        return LocationMapFrm ? LocationMapFrm : new TLocationMapFrm(*Data->Conn1, parent);
    });
    registry.registerScreen(u"TKMZuploadFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return KMZuploadFrm ? KMZuploadFrm : new TKMZuploadFrm(*Data, parent);
    });
    registry.registerScreen(u"TUserDocsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return UserDocsFrm ? UserDocsFrm : new TUserDocsFrm(*Data, parent);
    });
    // The spray orders print the activity editor's spray.
    const auto editor = [](TTvADOConnection& connection) -> TDiaryWorkEditAddFrm& {
        // Gives the editor in use, so that the order prints the spray being edited, or makes one
        // through the registry. The result is a reference, so an editor must exist by then: the
        // screen has to be registered under this very name, as it is above.
        return DiaryWorkEditAddFrm ? *DiaryWorkEditAddFrm
                                   : *static_cast<TDiaryWorkEditAddFrm*>(
                                         ScreenRegistry::instance().single(u"TDiaryWorkEditAddFrm"_s, connection));
    };
    // The helper is captured by value, because the factory is called long after this function has
    // returned. An order still open is handed back without asking the editor again, so it keeps
    // the spray it was made for.
    registry.registerScreen(u"TSprayCmdRFrm"_s, [editor](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return SprayCmdRFrm ? SprayCmdRFrm : new TSprayCmdRFrm(*Data, editor(connection), parent);
    });
    registry.registerScreen(u"TSprayCmd1RFrm"_s, [editor](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        return SprayCmd1RFrm ? SprayCmd1RFrm : new TSprayCmd1RFrm(*Data, editor(connection), parent);
    });
    registry.registerScreen(u"TInstructorVisitsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return InstructorVisitsFrm ? InstructorVisitsFrm : new TInstructorVisitsFrm(*Data, parent);
    });
    registry.registerScreen(u"TRisksFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return RisksFrm ? RisksFrm : new TRisksFrm(*Data, parent);
    });
    registry.registerScreenWithArgs(u"TProtocolsFrm"_s,
                                    [](TTvADOConnection&, const QVariantMap& args, QWidget* parent) -> QWidget* {
        // The marketer's code counts only for a new window, 0 if the command gives none. An open
        // window keeps its own, which the InsertProtocol hook reads.
        return ProtocolsFrm ? ProtocolsFrm
                            : TProtocolsFrm::CreateForMarketer(parent, args.value(u"MarketerCode"_s, 0).toInt());
    });
    registry.registerScreen(u"TCopySprayProtocolNewFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return CopySprayProtocolNewFrm ? CopySprayProtocolNewFrm : new TCopySprayProtocolNewFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayMetirialsByProtocolNewFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayMetirialsByProtocolNewFrm ? SprayMetirialsByProtocolNewFrm
                                              : new TSprayMetirialsByProtocolNewFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayMetirialsByProtocolFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayMetirialsByProtocolFrm ? SprayMetirialsByProtocolFrm
                                           : new TSprayMetirialsByProtocolFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayMaterialsCombinationFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayMaterialsCombinationFrm ? SprayMaterialsCombinationFrm
                                            : new TSprayMaterialsCombinationFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayComViewFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayComViewFrm ? SprayComViewFrm : new TSprayComViewFrm(*Data, parent);
    });
    // Made whole at once: the selection list's add button chooses its kind before showing it.
    registry.registerScreen(u"TGrowerFielsOpFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        if (GrowerFielsOpFrm)
            return GrowerFielsOpFrm;
        // As with the maintenance diary, a new window is finished before it is returned, while an
        // existing one goes back untouched.
        auto* types = new TGrowerFielsOpFrm(*Data, parent);
        types->ensureCreated();
        return types;
    });
    registry.registerScreen(u"TInstractorsFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return InstractorsFrm ? InstractorsFrm : new TInstractorsFrm(*Data, parent);
    });
    registry.registerScreen(u"TPickPlanFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return PickPlanFrm ? PickPlanFrm : new TPickPlanFrm(*Data, parent);
    });
    registry.registerScreen(u"TSprayAsistFrm"_s, [](TTvADOConnection&, QWidget* parent) -> QWidget* {
        return SprayAsistFrm ? SprayAsistFrm : new TSprayAsistFrm(*Data, parent);
    });
}
