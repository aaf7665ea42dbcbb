// The main window's local page reports: each asks its criteria in the criteria dialog, has the
// database prepare or select the figures, opens its report form's rows and previews the report.
// The report forms belong to later subsystems: they are made through the screen registry and
// reached by their components' names.
#pragma once

#include <QString>

// Runs the report command of that handler ("WaterPlanRptActExecute") with its report form's
// class. Errors are thrown. False when there is no such command.
bool runPageReportCommand(const QString& handler, const QString& screen);

// The daily water consumption chart: the plots, the figures prepared for them, the chart.
void WaterPlanRptActExecute(const QString& screen);
