// The comma texts an activity's procedures take and its load procedures give back: plots with
// their times, spray materials, the pest chosen per material and the pick rows. The editor builds
// them when saving and parses them when a saved activity is revised.
//
// Fields and entries are joined by single commas, with no quoting: a comma typed in a free text
// becomes a semicolon. Numbers are written and read with "." whatever the locale, so a text
// saved on one machine reads back on any other; an empty number field stands for no value.
#pragma once

#include "framework/utils/dateparts.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

class TDataSet;
class TTvADOConnection;

// Time fields of the editor's rows hold the time on the date type's day zero (TimeOfDay).
// A time edit's text ("06:00", " 6:00", "06:00:00"); "'%s' is not a valid time" otherwise,
// also for a blank edit "  :  ".
QTime StrToTime(const QString& text);
// A number typed in an edit, blanks around it allowed, "." as the decimal point; throws
// TDbError for anything else.
double StrToFloat(const QString& text);
// "hh:mm", as the time edits show a time.
QString TimeEditText(const QTime& time);

// Plots and times: "code,begin,end" per window, times "hh:mm:ss", a plot's second window right
// after its first. The database builds it; a non-empty @PError is raised with its text.
QString GetFieldsAndTimes(TTvADOConnection& connection, int userCode, const QString& fieldCodes,
                          const QString& beginTime, const QString& endTime, const QString& beginTime2,
                          const QString& endTime2);

// What a fields-and-times text gives the editor: the plot codes (each once, in order) and the
// two windows, each from the earliest begin to the latest end over the plots; a window that
// the text does not hold stays 00:00.
struct FieldsAndTimes {
    QString fieldCodes;
    QTime beginTime{0, 0};
    QTime endTime{0, 0};
    QTime beginTime2{0, 0};
    QTime endTime2{0, 0};
};
FieldsAndTimes LoadFieldsAndTimes(const QString& text);

// Spray materials, "code,total amount,against" per row of the spray grid (fields Code, Amount,
// Aginst); text 921 when the grid has no rows.
QString BuildSprayMaterialsList(TDataSet& sprayRows);
// Appends a posted row per material, setting Code, Amount and Aginst in that order. With the
// spray load's rows given, WaitingDays and WaitingDaysLocal come from its row whose
// SprayMetirialCode is the material.
void LoadSprayMaterials(const QString& text, TDataSet& sprayRows, TDataSet* sprayLoad = nullptr);

// The pest chosen per material, "material,pest" per pair (fields SprayMetirialCode, PestCode);
// empty without pairs.
QString BuildMaterialsAndPestsList(TDataSet& pairs);
// Replaces every pair by those of the text.
void LoadMaterialsAndPests(const QString& text, TDataSet& pairs);

// Pick rows (fields FieldCode, BeginTime, EndTime, BeginTime2, EndTime2, Amount, Weight,
// Quality, FromLineNo, UntilLineNo, Remarks, Dunams), per row
// "plot,begin,end,amount,weight,quality,from row,until row,remarks" and, when the row has a
// second window, a second entry for it with amount and weight 0. `pickDunams` becomes the area
// of the rows. No rows, a begin of 00:00 or not before its end, or a second window that does not
// begin before it ends: `focusGrid` runs (when given) and text 922 is raised.
QString BuildPickData(TDataSet& pickRows, double& pickDunams, const std::function<void()>& focusGrid = {});
// Appends a posted row per entry; an entry of amount 0 for a plot that already has a row is that
// row's second window.
void LoadPickRows(const QString& text, TDataSet& pickRows);
