// The report commands of the main window whose pages the report server makes: each asks its
// criteria in the criteria dialog, posts one request and opens the page in the browser.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Runs the command of that action name ("ExpensesRptAct"; its handler's name with "Execute"
// is accepted too). Errors end in the error box. False when there is no such command.
bool runWebReportCommand(const QString& name);
// Every command's action name, in menu-table order.
QStringList webReportCommandNames();

// The commands other screens call from their print buttons.
void ExpensesRptActExecute();                // the expenses screen
void WorkersListRActExecute();               // the workers screen
void FieldsRActExecute();                    // the plots screen
void PackHouseEnterExternalRActExecute();    // the packhouse intake screen
// The salary screen asks the dates and workers itself, then calls this.
void SelerysTotalsActExecute();
// The inputs screen: its department and that department's displayed name; no dialog.
void OpenProductsWebReport(int Department, const QString& Desc);
// The marketers' daily orders screen: the marketer and the date chosen there; no dialog.
void OpenGrowersSidurWebReport(int MarketerCode, const QDate& ADate);
