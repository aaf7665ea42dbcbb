// The salary hub's pictures, drawn at run time so they stay sharp at any size.
#pragma once

#include <QIcon>

enum class PayrollIcon { TimeSheet, DaysOff, Advances, Salaries, Report, Copy, Clock, Diary, Round, Delete, Calculator };

QIcon payrollIcon(PayrollIcon icon);
