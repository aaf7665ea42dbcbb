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

// The grape-size report: one marketed variety over the dialog's dates, the grower's grades
// against all growers'.
void GrapeSizeRptActExecute(const QString& screen);
// The season's marketing results by plots and by varieties, by the data source chosen.
void Graph001ActExecute(const QString& screen);
void Graph002ActExecute(const QString& screen);
// The season's crop by products.
void Graph003ActExecute(const QString& screen);
