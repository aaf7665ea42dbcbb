// The grower prints traceability labels for a product, a plot and a day: the grower's own box
// labels or the labels a marketer demands, as a ZPL, EPL or DataMax program, the user-defined
// label drawn on the printer, or a marketer's page layout.
#pragma once

#include "pagelabellayouts.h"

#include "framework/forms/tvbasicfrm.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TData;
class TTvADODataSet;

// The page layout the dialog prints: the form that holds it, its report, and whether it keeps
// the default printer rather than the label printer.
struct TPageStickersLayout {
    std::unique_ptr<TPageLabelFrm> form;
    TPageReport* report = nullptr;   // nullptr: no layout for this marketer and sticker
    bool defaultPrinter = false;
};

// The label choice a screen that prints for a marketer offers: the dialog's label types, the
// marketer's named layouts in their place or beside them, or marketer 112's two sizes as the types.
enum class TStickerChoice { Types, Names, NamesAndTypes, TwoSizes };

class TGrowerStickersCreateFrm final : public TTVBasicFrm {
    Q_OBJECT
    // What the main window's commands set before the show.
    Q_PROPERTY(int MarketerCode MEMBER MarketerCode)
    Q_PROPERTY(int FieldCode MEMBER FieldCode)
    Q_PROPERTY(int ClientCode MEMBER ClientCode)

public:
    // A dialog of the caller's own, which prints without being shown; the one the user works
    // in comes from CreateForMarketer.
    TGrowerStickersCreateFrm(TData& data, int marketerCode, QWidget* parent = nullptr);
    ~TGrowerStickersCreateFrm() override;

    // The dialog for a marketer (0: the grower's own labels); the client is chosen only then.
    // It becomes GrowerStickersCreateFrm.
    static TGrowerStickersCreateFrm* CreateForMarketer(TData& data, QWidget* AOwner, int MarketerCode);

    int MarketerCode = 0;
    int FieldCode = 0;     // the plot the labels are for; callers set it with edtField
    int ClientCode = 0;
    int StickerCode = 0;   // the sticker of the current marketer product
    bool Busy = false;     // true while a print runs; Cancel clears it

    // Components.
    QDateEdit* ADate() const { return m_aDate; }
    QToolButton* SpeedButton1() const { return m_speedButton1; }
    QToolButton* SpeedButton2() const { return m_speedButton2; }
    QLineEdit* edtProduct() const { return m_edtProduct; }
    QLabel* lblProduct() const { return m_lblProduct; }
    QLineEdit* edtField() const { return m_edtField; }
    QLabel* lblField() const { return m_lblField; }
    QLabel* imgCaution() const { return m_imgCaution; }
    QLineEdit* edtDailyCode() const { return m_edtDailyCode; }
    QLineEdit* edtGrowerNo() const { return m_edtGrowerNo; }
    QLineEdit* edtGrowerName() const { return m_edtGrowerName; }
    QComboBox* cmbStickerType() const { return m_cmbStickerType; }
    QComboBox* cmbSelectSticker() const { return m_cmbSelectSticker; }
    QComboBox* PrintersCombo() const { return m_printersCombo; }
    QLineEdit* edtClient() const { return m_edtClient; }
    QLineEdit* edtAmount() const { return m_edtAmount; }
    QLineEdit* edtDeviation() const { return m_edtDeviation; }
    QCheckBox* ckbPreview() const { return m_ckbPreview; }
    QCheckBox* cbSend1() const { return m_cbSend1; }
    QCheckBox* cbSendZPL() const { return m_cbSendZPL; }
    QCheckBox* cbSendESim() const { return m_cbSendESim; }
    QCheckBox* cbDataMax() const { return m_cbDataMax; }
    QCheckBox* cbSelfD() const { return m_cbSelfD; }
    QPushButton* btnPrint() const { return m_btnPrint; }
    QPushButton* JvXPButton2() const { return m_jvXPButton2; }
    TTvADODataSet& Qry1() const { return *m_qry1; }
    TTvADODataSet& StickersNamesQry() const { return *m_stickersNamesQry; }

    // The value of the layout choice; 0 when none is chosen.
    int SelectedSticker() const;
    void setSelectedSticker(int stickerCode);

    // The choice a screen offers for its marketer, the named layouts read again for the
    // dialog's marketer; the printer choice shown or hidden when given, else left as it is.
    void offerStickers(TStickerChoice choice, std::optional<bool> printerShown = std::nullopt);

    // Printing: checks the entries, reads the label data and prints by the first path that
    // applies. Callers that print without showing the dialog fill the entries and call it.
    void btnPrintClick();
    // The entries' labels as one line of a screen's run over its lines on this one dialog: a
    // further line sent as ZPL has the run's line label first, read for the day alone.
    void printRunLine(bool further);
    // Each gives true once the printer took the job.
    bool SendStickerZpl(int marketerCode, int stickerTypeIndex, int stickerOverride);
    bool SendStickerEpl(int marketerCode, int stickerTypeIndex);
    void PrintPageStickers();
    // The layout for the marketer and the sticker choice, filled from the label data.
    TPageStickersLayout PageStickersLayout();

    // Handlers.
    void ADateChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void edtProductChange();
    void edtProductDblClick();
    void edtFieldDblClick();
    void edtClientDblClick();
    void PrintersComboChange();
    void edtDeviationChange();
    void StickersNamesQryBeforeOpen();
    void StickersNamesQryAfterOpen();
    void JvXPButton2Click();

protected:
    void FormClose(TCloseAction& action) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // The check boxes and the settings they keep.
    std::vector<std::pair<QCheckBox*, QString>> settingBoxes() const;
    void readSettings();
    void bindSettings();
    // The marketer's catalogue, read for this dialog's marketer.
    TTvADODataSet& externalProducts();
    bool productExists();
    int stickerTypeIndex() const;
    int checkedAmount() const;
    int checkedDeviation();
    QString chosenPrinter() const;
    TPageLabelSource pageLabelSource();
    void printPageLabel(TPageReport& report, const QString& printerName, int copies);

    TData& m_data;
    TTvADODataSet* m_qry1;
    TTvADODataSet* m_stickersNamesQry;
    QDateEdit* m_aDate;
    QToolButton* m_speedButton1;
    QToolButton* m_speedButton2;
    QLineEdit* m_edtProduct;
    QLabel* m_lblProduct;
    QLabel* m_label2;
    QLineEdit* m_edtField;
    QLabel* m_lblField;
    QLabel* m_label1;
    QLabel* m_imgCaution;
    QLineEdit* m_edtDailyCode;
    QLineEdit* m_edtGrowerNo;
    QLineEdit* m_edtGrowerName;
    QComboBox* m_cmbLang;
    QComboBox* m_cmbStickerType;
    QComboBox* m_cmbSelectSticker;
    QComboBox* m_printersCombo;
    QLabel* m_lblPrinter;
    QLineEdit* m_edtClient;
    QLabel* m_lblClient;
    QLineEdit* m_edtAmount;
    QLineEdit* m_edtDeviation;
    QCheckBox* m_ckbPreview;
    QCheckBox* m_cbSend1;
    QCheckBox* m_cbSendZPL;
    QCheckBox* m_cbSendESim;
    QCheckBox* m_cbDataMax;
    QCheckBox* m_cbSelfD;
    QPushButton* m_btnPrint;
    QPushButton* m_jvXPButton2;
};

extern TGrowerStickersCreateFrm* GrowerStickersCreateFrm;
