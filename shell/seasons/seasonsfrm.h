// The user keeps the account's seasons: name, begin and end date, and the season's map.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QUrl>

class TSeasonsFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TSeasonsFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TSeasonsFrm() override;

    void InsertSeason();
    void UpdateSeason();
    void DeleteSeason();
    void dbGrid1EditButtonClick() override;

    // A season's location file on the online-services host: its name is one path segment of
    // the users' files folder.
    static QUrl LocationFileAddress(const QString& locationFile);
    // The map page of that file.
    static QUrl MapAddress(const QString& locationFile);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool beforePost(TTvADODataSet& rows) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;
};

extern TSeasonsFrm* SeasonsFrm;
