// The activity editor's pickers remember the last manager, spray method, sprayer, wind and
// temperature per user, so the next new entry starts with them. The pickers themselves are the
// editor's handlers (activitypickers.cpp).
#pragma once

#include <QString>

class TDataSet;
class TList1Frm;
class TTvADOConnection;

namespace ActivityPickers {
// The shared list over `list` for one choice, titled by a text number; the list is opened when
// closed and handed back when the choice ends.
class Picker {
public:
    Picker(TTvADOConnection& connection, TDataSet& list, int caption);
    ~Picker();
    Picker(const Picker&) = delete;
    Picker& operator=(const Picker&) = delete;
    TList1Frm* operator->() { return &m_list; }

private:
    TList1Frm& m_list;
};

// The user's key of the diary's remembered choices and the spray order's print settings.
QString WorkDiaryKey(int userCode);
// The user's key of the options form's settings ("SkipFieldsChangeMessageYoman", ...).
QString UserOptionsKey(int userCode);
// A remembered choice of the logged-in user; empty when none is stored.
QString remembered(const QString& name);
void remember(const QString& name, const QString& value);
} // namespace ActivityPickers
