#include "dm.h"

using namespace Qt::StringLiterals;

TData* Data = nullptr;

TData::TData(QObject* parent) : QObject(parent), Conn1(new TTvADOConnection(this))
{
    setObjectName(u"Data"_s);
    Conn1->setObjectName(u"Conn1"_s);
    Conn1->Provider = u"SQLOLEDB.1"_s;
    Conn1->LoginPrompt = false;
    Conn1->ConnectionTimeout = 5;
    Conn1->CommandTimeout = 5;
    DataModuleCreate();
}

void TData::DataModuleCreate()
{
    Conn1->setConnected(false);
}
