// The grower prints the vegetables spray order of the entry in the activity editor: who orders
// it, the plots, the hours, method, water and sprayers, the operators, and per material its
// target, waiting days and doses, with the first day the crop may be picked and the safety notes.
#pragma once

#include "sprayorderlayout.h"

#include "framework/reports/tvbasicrptfrm.h"

#include <QHash>
#include <vector>

class TData;
class TDiaryWorkEditAddFrm;

class TSprayCmdRFrm final : public TTvBasicRptFrm {
    Q_OBJECT
public:
    // Prints the spray rows of the activity editor's entry.
    TSprayCmdRFrm(TData& data, TDiaryWorkEditAddFrm& editor, QWidget* parent = nullptr);
    ~TSprayCmdRFrm() override;

    int PrintLang = 1;
    int InstructionNo = 0;

    // What the editor sets before the preview: the plots' description, and the material and
    // target fields of the language.
    TReportLabel* lblFields = nullptr;
    TReportDBText* ChemicalName = nullptr;
    TReportDBText* Reason = nullptr;

    // The page header: the direction and the grower.
    void lblHoursBeforePrint();
    // The entry's figures, the people, the title and the captions, set before the layout.
    void QRGroup1BeforePrint();
    void SetLeftToRightLayout();

private:
    void layOut();
    TReportLabel& label(TReportBand& band, const QString& name, double x, double y, double width,
                        double height = 20);
    TReportDBText& cell(TReportBand& band, const QString& name, const QString& field, double x, double width);

    TData& m_data;
    TDiaryWorkEditAddFrm& m_editor;
    TMirroredLayout m_layout;
    QFont m_titleFont;
    QFont m_boldFont;
    // The labels the group band fills, by component name.
    QHash<QString, TReportLabel*> m_labels;
    // The fixed captions by their text number.
    std::vector<std::pair<TReportLabel*, int>> m_captions;
};

// The one vegetables order, while it is open.
extern TSprayCmdRFrm* SprayCmdRFrm;
