// The settings keys the program reads and writes.
#pragma once

#include <QString>

using namespace Qt::StringLiterals;

inline const QString kVornKey = u"Software\\Tavrenil\\Vorn"_s;
inline const QString kSecondUserKey = u"Software\\Tavrenil\\Vorn\\2ndUser"_s;
inline const QString kExportDataKey = u"Software\\Tavrenil\\ExportData"_s;
// Per-user printing options and defaults live under the user's own key.
inline QString userKey(int userCode) { return kVornKey + u'\\' + QString::number(userCode); }
