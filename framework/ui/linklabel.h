// A text the user clicks as a command or to open a list, drawn as a link.
#pragma once

#include <QString>
#include <functional>

class QLabel;
class QWidget;

// Underlined in the link colour, with a hand cursor and, when given, its hint. `click`, when
// given, runs when the left button is let go over the label while it is enabled; an error it
// raises is shown, as at any event boundary.
QLabel* LinkLabel(QWidget* parent, const QString& name, const QString& text, const QString& hint = {},
                  std::function<void()> click = {});
