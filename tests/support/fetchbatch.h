// Lists read in batches of a chosen size, for one test, and read on as the event loop does.
#pragma once

#include "framework/db/dataset.h"

#include <QByteArray>
#include <QCoreApplication>

// The rows each read takes while it lives.
class FetchBatch {
public:
    explicit FetchBatch(int rows)
        : m_saved(qgetenv("VORN_FETCH_BATCH")), m_had(qEnvironmentVariableIsSet("VORN_FETCH_BATCH"))
    {
        qputenv("VORN_FETCH_BATCH", QByteArray::number(rows));
    }
    ~FetchBatch()
    {
        if (m_had)
            qputenv("VORN_FETCH_BATCH", m_saved);
        else
            qunsetenv("VORN_FETCH_BATCH");
    }
    FetchBatch(const FetchBatch&) = delete;
    FetchBatch& operator=(const FetchBatch&) = delete;

private:
    QByteArray m_saved;
    bool m_had;
};

// Reads on until the list is in, as the event loop does while the user looks at the grid.
inline void letRowsArrive(TDataSet& ds)
{
    for (int turn = 0; ds.isFetching() && turn < 1000; ++turn)
        QCoreApplication::processEvents();
}
