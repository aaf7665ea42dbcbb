// A worker's month of days as the product's web service exchanges it: the written form that
// the save sends, read back by the embedded database's stand-in, and the walk of the read form
// that the load gives.
#pragma once

#include "framework/utils/dateparts.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// One day row of the written form. Times and durations are date-times: an unset time, and an
// empty one, is day zero of the scale (30 December 1899, 00:00), a duration lies on day zero.
struct TWorkSheetDay {
    int day = 0;
    QDateTime date;
    std::array<QDateTime, 6> times;   // s1, e1, s2, e2, s3, e3
    std::optional<bool> holiday;
    std::optional<int> vornNo;
    std::optional<int> vornPayingNo;
    std::optional<double> totRegular;
    std::optional<double> totExtra;
    std::optional<double> totExtra2;
    QDateTime hoursInDay;

    bool operator==(const TWorkSheetDay&) const = default;
};

// The names of the six times, in the order of TWorkSheetDay::times.
const std::array<QString, 6>& WorkSheetTimeNames();
// Day zero at midnight: the value of an unset time.
QDateTime WorkSheetDayZero();

// The written form: "NewDataSet" holding a "Table1" per day, each with every element in order,
// no declaration and no white space; an empty value as an opening and a closing tag.
QString WriteWorkSheet(const std::vector<TWorkSheetDay>& days);
// The written form read back; other elements inside a day are passed over. Throws TDbError
// naming what cannot be read (not XML, nested too deep, another root or row element, a value
// that is no number, date or Boolean, a day without its day or date); nothing is given then.
std::vector<TWorkSheetDay> ReadWrittenWorkSheet(const QString& xml);

// The read form's walk: each text inside an element, with that element's name, depth first in
// document order; white space between elements is no text, and an empty text has none. The
// whole text is checked first:
// TDbError, before any visit, when it is not well-formed XML or nests deeper than 1000.
void WalkWorkSheet(const QString& xml, const std::function<void(const QString& element, const QString& text)>& visit);
