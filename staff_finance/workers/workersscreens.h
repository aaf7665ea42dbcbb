// What the screens of the workers area share: the choice of several active workers at once.
#pragma once

#include <QString>

class TTvADODataSet;

// The check-list picker over the active workers, its first item `allText` standing for all of
// them: on OK `workerList` becomes the ticked workers' codes joined by ",", empty when all are
// meant; cancel keeps it.
void ChooseWorkers(TTvADODataSet& workers, const QString& allText, QString& workerList);
