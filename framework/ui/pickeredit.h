// An edit whose value comes from a picker: Enter or a double click on it opens the picker
// instead of reaching the edit.
#pragma once

#include <functional>

class QWidget;

// On a view the double click is its viewport's. `label`, when given, opens the picker on a
// click too. `offered`, when given, says at each press whether the picker is there now; when
// not, the press reaches the edit as it would. An error the picker raises is shown, as at any
// event boundary. The opener lives as long as the edit.
void OpenPickerOnEnter(QWidget& edit, std::function<void()> open, QWidget* label = nullptr,
                       std::function<bool()> offered = {});
