#include "register.h"
#include "plots/fieldwrites.h"
#include "protocols/protocolwrites.h"

#include "framework/data/dm.h"
#include "framework/session/globals.h"

using namespace Qt::StringLiterals;

void registerCropRecordsHooks(TData& data)
{
    CropRecordsHooks& hooks = cropRecordsHooks();
    TTvADOConnection* conn = data.Conn1;
    hooks.InsertFieldRow = [conn](TTvADODataSet& plots) { InsertFieldRow(*conn, plots); };
    hooks.UpdateFieldRow = [conn](TTvADODataSet& plots) { UpdateFieldRow(*conn, plots); };
    hooks.DeleteFieldRow = [conn](TTvADODataSet& plots) { DeleteFieldRow(*conn, plots); };
    TData* module = &data;
    hooks.InsertProtocol = [conn, module](TTvADODataSet& list) {
        InsertProtocol(*conn, list, module->ProtocolsMarketerCode);
        // The new-system list shows the user's own protocols: it follows the insert.
        module->ProtocolsNewQry->Close();
        module->ProtocolsNewQry->Open();
    };
    hooks.InsertNewProtocol = [conn](TTvADODataSet& list) { InsertProtocol(*conn, list, -999); };
    hooks.UpdateProtocol = [conn](TTvADODataSet& list) { UpdateProtocol(*conn, list); };
    hooks.UpdateNewProtocol = [conn](TTvADODataSet& list) { UpdateProtocol(*conn, list); };
    hooks.DeleteProtocol = [conn](TTvADODataSet& list) { DeleteProtocol(*conn, list, Lang); };
    hooks.DeleteNewProtocol = [conn](TTvADODataSet& list) { DeleteNewProtocol(*conn, list); };
    hooks.UpdateProtocolMaterial = [conn](TTvADODataSet& materials) { UpdateProtocolMaterial(*conn, materials); };
    hooks.DeleteProtocolMaterial = [conn, module](TTvADODataSet& materials) {
        DeleteProtocolMaterial(*conn, materials, module->SprayMetirialsByProtocolQry->ParamByName(u"@PSystem"_s).asInteger());
    };
}
