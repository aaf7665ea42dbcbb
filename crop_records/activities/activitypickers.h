// The activity editor's pickers remember the last manager, spray method, sprayer, wind and
// temperature per user, so the next new entry starts with them. The pickers themselves are the
// editor's handlers (activitypickers.cpp).
#pragma once

#include "framework/pickers/list1frm.h"

#include <QString>

namespace ActivityPickers {
// The shared list over one data set for one choice (the framework's, for every screen).
using Picker = TList1Choice;

// The user's key of the diary's remembered choices and the spray order's print settings.
QString WorkDiaryKey(int userCode);
// The user's key of the options form's settings ("SkipFieldsChangeMessageYoman", ...).
QString UserOptionsKey(int userCode);
// A remembered choice of the logged-in user; empty when none is stored.
QString remembered(const QString& name);
void remember(const QString& name, const QString& value);
} // namespace ActivityPickers
