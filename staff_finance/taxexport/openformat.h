// The books of a date range handed to the tax authority as its uniform structure: the server
// builds the records, the run writes them as "INI.txt" and "BKMVDATA.txt" into a dated folder
// tree and records the run. Both files are whole or neither is there.
#pragma once

#include "framework/session/openformatrun.h"

#include <QStringList>

class TDataSet;
class TTvADOConnection;

class TOpenFormatExport {
public:
    TOpenFormatExport(TTvADOConnection& connection, const OpenFormatRequest& request);

    // The run's values, formed when it is made.
    QString YY, MM, DD, hh, mm;
    QString Identifier;   // the first eight characters of the VAT number
    qint64 RandNo = 0;    // YYMMDDhhmm
    // Where the run's two files go, below the chosen volume.
    QString yearFolder() const;
    QString runFolder() const;

    // The three builds on the server, keeping the serials they give back.
    void PrepareOpenFormatData();
    QStringList GetOpenFormatIniLines();
    QStringList GetOpenFormatBkmvLines();
    // One line per row: the text of every column after the first k, joined as it stands.
    static QStringList& AppendRecordLines(QStringList& list, TDataSet& dataSet, int k);

    // The whole run in one transaction: refused input, a failing call, a character the files'
    // code page lacks or a write that fails throws TDbError, leaving no file of the run and
    // nothing recorded.
    void Execute();

private:
    void check() const;
    QStringList selection(const QString& procedure, const QString& serialName, int k, int* num = nullptr);
    void writeFiles(const QByteArray& ini, const QByteArray& bkmv);
    void recordRun();
    void undoFiles();

    TTvADOConnection& m_connection;
    OpenFormatRequest m_request;
    int m_serialA100 = 0;
    int m_serialC100 = 0;
    int m_recordsNumber = 0;
    int m_iniSerial = 0;
    // What this run made, taken away again when it fails.
    QStringList m_madeFolders;
    QStringList m_writtenFiles;
};

// The run button of the export tab: the run, then its message.
void JvXPButton1Click(TTvADOConnection& connection, const OpenFormatRequest& request);
