// The data module: the program's one database connection and, later, the shared lists.
#pragma once

#include "../db/connection.h"

#include <QObject>

class TData : public QObject {
    Q_OBJECT
public:
    explicit TData(QObject* parent = nullptr);

    TTvADOConnection* Conn1;

    // On creation the connection stays closed: nothing connects until the user asks.
    void DataModuleCreate();
};

// The one instance, created by the program entry before the main window.
extern TData* Data;
