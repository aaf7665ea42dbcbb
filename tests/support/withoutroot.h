// Read-only files and folders mean nothing to root, who writes into them anyway. A test of one
// runs its action through RunWithoutRoot: directly for any other user, and as root in a child
// process that has become the unprivileged user "nobody", so CI as root checks the same thing.
#pragma once

#include <QString>
#include <functional>

constexpr unsigned kNobody = 65534;

// Hands `path` and everything under it to the user the action runs as (root only; else nothing).
void GiveToActionUser(const QString& path);
// The action's text, or a text starting "child failed" when the child process died.
QString RunWithoutRoot(const std::function<QString()>& action);
