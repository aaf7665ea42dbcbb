// A fresh local database for each test: the real schema and procedures in a temp folder,
// with the test's own extra procedures when it has some, and a log of every call.
#pragma once

#include "framework/db/adodataset.h"
#include "framework/db/connection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TestDatabase {
public:
    // `extraProcedures` is procedure-file text added beside the compiled-in procedures;
    // `extraSchema` a migration run after the real ones.
    explicit TestDatabase(const QString& extraProcedures = {}, const QString& extraSchema = {});
    ~TestDatabase();

    TTvADOConnection& connection() { return *m_connection; }
    QString connectionString() const;
    QString filePath() const;
    const QList<DbCallRecord>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // Direct reads of the file for assertions, outside the program's own connection.
    QVariant scalar(const QString& sql) const;
    void exec(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TTvADOConnection> m_connection;
    QList<DbCallRecord> m_calls;
};

// The type a test's parameter value is sent as: Boolean, float, string, date-time or integer.
TFieldType paramTypeOf(const QVariant& value);

// A fixture with its own database.
class DatabaseTest : public ::testing::Test {
protected:
    virtual QString extraProcedures() const { return {}; }
    virtual QString extraSchema() const { return {}; }
    void SetUp() override { m_db = std::make_unique<TestDatabase>(extraProcedures(), extraSchema()); }
    void TearDown() override { m_db.reset(); }
    TestDatabase& db() { return *m_db; }
    TTvADOConnection& conn() { return m_db->connection(); }

private:
    std::unique_ptr<TestDatabase> m_db;
};
