/*
 * Turns a record key into a dataset move, append or insert, and tells the caller whether the key
 * was taken.
 */
#include "recordkeys.h"
#include "../db/dataset.h"

#include <Qt>

bool HandleRecordKey(TDataSet& ds, int key, bool ctrl, bool canInsert)
{
    switch (key) {
    case Qt::Key_PageUp:
        // On the first record Page Up moves nothing but still counts as handled.
        if (ds.RecNo() > 1)
            ctrl ? ds.First() : ds.Prior();
        return true;
    case Qt::Key_PageDown:
        if (ctrl)
            ds.Last();
        else if (ds.Eof() && canInsert)
            ds.Append();
        else
            ds.Next();
        return true;
    case Qt::Key_Insert:
        if (canInsert)
            ds.Insert();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Plain Home and End are left to the caller.
        if (!ctrl)
            return false;
        key == Qt::Key_Home ? ds.First() : ds.Last();
        return true;
    default:
        return false;
    }
}
