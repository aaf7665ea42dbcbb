// The grower prints the groves spray order the operator takes to the plots: the spray's header
// and the sprayer's operating instructions, what to load into each full tank and into the last
// one, the materials with their doses, targets and waiting days, the plots to tick when done,
// the safety notes and a line to sign. Hebrew right to left, other languages left to right.
#pragma once

#include "sprayorderlayout.h"

#include "framework/db/adodataset.h"
#include "framework/reports/tvbasicrptfrm.h"

class TData;
class TDiaryWorkEditAddFrm;

class TSprayCmd1RFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // Takes the spray the activity editor holds (its keys and plots) and reads it.
    TSprayCmd1RFrm(TData& data, const TDiaryWorkEditAddFrm& editor, QWidget* parent = nullptr);
    ~TSprayCmd1RFrm() override;

    int ActivityFK = 0;
    int ActivitySerial = 0;
    QString FieldCodes;
    int PrintLang = 1;

    // "SP_SprayCommand1;1" with @PQryType 1 to 4, and the plots of the order.
    TTvADODataSet HeaderQry;
    TTvADODataSet FullSprayerQry;
    TTvADODataSet LastSprayerQry;
    TTvADODataSet MatirialsQry;
    TTvADODataSet FieldsQry;

    // Fits the report to the spray and the language before it is laid out.
    void QR1BeforePrint();

private:
    void FormCreate(const TDiaryWorkEditAddFrm& editor);
    void layOut();
    void layOutHeader();
    void layOutTanks();
    void layOutMaterials();
    void layOutFields();
    void layOutFooter();
    // The captions of the printing language.
    void setCaptions();
    // The materials' row as tall as its longest wrapped text, its column lines too.
    bool fitMaterialRow(TReportBand& band);
    // A sub-detail over `rows` whose header starts with title text `title`.
    TReportBand& table(TDataSet& rows, const QString& name, double rowHeight, double headerHeight, int title,
                       double titleX);
    TReportLabel& caption(TReportBand& band, const QString& name, double x, double y, double width,
                          double height = 22);
    TReportDBText& value(TReportBand& band, TDataSet& rows, const QString& field, const QString& mask, double x,
                         double y, double width, double height = 22);

    TData& m_data;
    TMirroredLayout m_layout;
    QFont m_titleFont;
    QFont m_headerFont;
    QFont m_boldFont;

    TReportBand* m_fieldsLineBand = nullptr;
    TReportBand* m_fullTanks = nullptr;
    TReportBand* m_lastTank = nullptr;
    // The title line: the title, the instruction number, the date caption and the date, framed.
    TReportLabel* m_title = nullptr;
    TReportDBText* m_number = nullptr;
    TReportLabel* m_dateCaption = nullptr;
    TReportDBText* m_date = nullptr;
    TReportShape* m_titleFrame = nullptr;
    // The times and the sprayer's last calibration, each after the text before it.
    TReportDBText* m_beginTime = nullptr;
    TReportLabel* m_endTimeCaption = nullptr;
    TReportDBText* m_endTime = nullptr;
    TReportDBText* m_sprayer = nullptr;
    TReportLabel* m_calibrationCaption = nullptr;
    TReportDBText* m_calibration = nullptr;
    TReportLabel* m_calibrationEnd = nullptr;
    TReportLabel* m_fieldsDunamTitle = nullptr;
    // The materials' wrapped texts and their column lines.
    std::vector<TReportText*> m_materialTexts;
    std::vector<TReportShape*> m_materialLines;
    // Every caption by its text number.
    std::vector<std::pair<TReportLabel*, int>> m_captions;
};

// The one groves order, while it is open.
extern TSprayCmd1RFrm* SprayCmd1RFrm;
