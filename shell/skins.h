// The look of every window: a small set of palettes and style sheets under the skin names the
// settings store keeps ("Skin"); "None" is the platform's own look with the status bar's own aqua.
#pragma once

#include <QString>
#include <QStringList>

inline const QString kNoSkin = QStringLiteral("None");
inline const QString kDefaultSkin = QStringLiteral("windows 10 (internal)");

// The internal skins, in the order the options form lists them after "None".
QStringList SkinNames();
// Applies a skin to the whole application at once; "None" or a name that is not one of ours
// gives the platform look.
void ApplySkin(const QString& name);
// The skin in force: a name of SkinNames(), or "None".
QString CurrentSkin();
