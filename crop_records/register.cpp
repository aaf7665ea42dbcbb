#include "register.h"
#include "plots/fieldwrites.h"

#include "framework/data/dm.h"

void registerCropRecordsHooks(TData& data)
{
    CropRecordsHooks& hooks = cropRecordsHooks();
    TTvADOConnection* conn = data.Conn1;
    hooks.InsertFieldRow = [conn](TTvADODataSet& plots) { InsertFieldRow(*conn, plots); };
    hooks.UpdateFieldRow = [conn](TTvADODataSet& plots) { UpdateFieldRow(*conn, plots); };
    hooks.DeleteFieldRow = [conn](TTvADODataSet& plots) { DeleteFieldRow(*conn, plots); };
}
