// The date ranges of the expenses screens.
#pragma once

#include <QDate>

// No range of the expenses starts before it.
inline const QDate kFirstExpensesDay(2000, 1, 1);
