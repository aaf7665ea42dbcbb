// The salary hub's pictures, drawn at run time so they stay sharp at any size.
#pragma once

#include <QIcon>

#include <functional>

class QPainter;

enum class PayrollIcon { TimeSheet, DaysOff, Advances, Salaries, Report, Copy, Clock, Diary, Round, Delete, Calculator };

QIcon payrollIcon(PayrollIcon icon);
// A picture drawn on a 64 x 64 grid, as sharp at every size; the other finance screens draw theirs
// with it too.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw);
