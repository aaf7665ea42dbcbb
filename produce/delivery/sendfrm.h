// The user writes, finds and manages the delivery notes of one card type: the note's header, its
// lines, its totals and the menu of the note's commands.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TData;
class TGrowerStickersCreateFrm;
struct TQuorvaneAccount;

class TSendFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    // A new window for every call, of one card type for good; it is freed when it closes.
    static TSendFrm* CreateForCardType(TData& data, QWidget* AOwner, int CardType, int MarketerCode);
    ~TSendFrm() override;

    // --- the window's state ---------------------------------------------------------------
    const int CardType;
    int MarketerCode = 0;             // types 3 and 10: the marketer of the note's client
    bool UsesQuorvane = false;
    int Copies = 1;                   // printed copies of an original
    int LastProductCode = 0;          // proposals for the next new line
    int LastFieldCode = 0;
    int LastVornNo = 0;
    int DefaultExtPalletCode = 0;
    QDate PickDateFilter;             // null when the window lists days
    bool InternalUpdate = false;      // the window rewrites a header itself: the guard lets it pass
    bool ClosedPriceEdit = false;     // a price of a closed marketing note is being changed
    bool DiscountBusy = false;
    bool PriceBusy = false;
    bool FlowerWeightBusy = false;
    int FirstPalletLine = 0;

    TTvADODataSet& ToWarhsQry() { return *m_toWarhsQry; }

    // --- what the opener calls ----------------------------------------------------------------
    // The column sets, applied by name before the window is first shown.
    Q_INVOKABLE void SetupMarketingColumns();
    Q_INVOKABLE void SetupFlowersColumns();
    Q_INVOKABLE void SetupMarketerColumns();
    Q_INVOKABLE void SetupSortingColumns();
    // Lists the notes of a pick date instead of a day.
    Q_INVOKABLE void OpenByPickDate(const QDate& PickDate);

    // --- rules other commands share ----------------------------------------------------------
    // Nothing on an open note. On a closed one: with RaiseError refuses with text 1725, but lets
    // a type-1 note's price columns change (ClosedPriceEdit); without it shows text 1726.
    void CheckNoteOpen(bool RaiseError, bool ForInsert);
    void UpdateTotals();
    // For types 3 and 10 the send-to-marketer button.
    void ShowMarketerTransmitCommands();
    // The note's branch among those of its client and those of no client, chosen on the shared
    // list; with takeSole the only one is taken without the list.
    void chooseBranch(bool takeSole);

    // The writes of the note's records.
    void InsertHeader();
    void UpdateHeader();
    void DeleteHeader();
    void InsertLine();
    void UpdateLine();
    void DeleteLine();

    // --- the lines' rules (sendlines.cpp) ------------------------------------------------------
    // The note's lines carrying a pallet number, the current one among them when it is being
    // edited, and whether the first of them is the line being edited; FirstPalletLine takes the
    // line number of the first (0 while it is written in this window only).
    struct TPalletLines {
        int count = 0;
        bool firstIsCurrent = false;
    };
    TPalletLines CountLinesWithPalletNo(const QString& PalletNo);
    // Each field's change works out what follows from it (weights, pallets, the price chain).
    void DQryMarketerProductCodeChange();
    void DQryAmountChange();
    void DQryAmount1Change();
    void DQryAmountInPackChange();
    void DQryWeightChange();
    void DQryExtProductCodeChange();
    void DQryExtPalletCodeChange();
    void DQryPalletsNoChange();
    void DQryVornNoChange();
    void DQryFieldCodeChange();
    void DQrycalcFieldNoChange();
    void DQryBrutoPriceChange();
    void DQryDiscountPercentChange();
    void DQryDiscountValueChange();
    void DQryPriceChange();
    // The checks a line passes after its required fields, then its write.
    void DQryBeforePost(bool inserting);
    // The picker of the grid's selected column.
    void DGridEditButtonClick() override;
    void DGridColEnter();

    // --- the note's commands (sendcommands.cpp) ------------------------------------------------
    void OpenClosedCardActExecute();
    void CancelAndReturnActExecute();
    void NotForDebitActExecute();
    void ConvertCardType3ToCardType2ActExecute();
    void SetCopiesActExecute();
    void UpdatePricesActExecute();
    void AddPickActivitylblClick();
    void lblPackClick();
    void PrintStickerslblClick();
    // The plots of the note's pick, their numbers and their area.
    struct TNotePickFields {
        QString FieldCodes;
        QString FieldNos;
        double TotalDunams = 0;
    };
    TNotePickFields GetNotePickFields();

    // --- the note's pallets at the marketer's packhouse system (pallets/sendpallets.cpp) -----
    // PalletNo is a pallet of the note or "All" (which also closes the note).
    void TransmitPalletsToQuorvane(const QString& PalletNo, bool PrintLabel);
    void TransmitPalletsToInternalStock(const QString& PalletNo);
    void TransmitWarehouseTransfer();
    void DeletePalletFromQuorvane(const QString& PalletNo);
    void ReprintPalletLabel(const QString& PalletNo);
    // A new pallet number for the note's warehouse; empty when the service gave none.
    QString FetchNextPalletNo();
    // Op 0 refused (Remarks the service's message), 1 sent (DocNo a transfer's), 2 deleted.
    void UpdateSendInStatus(const QString& PalletNo, int Op, int ExtProductCode, const QString& DocNo,
                            const QString& Remarks);
    void RefreshQuorvaneInventory();
    // Part 0 takes the pallet whole from the grower's own stock.
    void AddPalletFromStock(int MarketerCode, int UserCode, int Part, const QString& PalletNo, int SendSerial);
    void MnuGetPalletsFromWarhsClick();
    void N17Click();
    void MnuTransferPalletsWarhsClick();
    void PritStickersForLineLblClick();
    void DQryPalletNoChange();

    // A command of the window runs `command` once wired; until then its item, link or button
    // stays disabled, whatever the menu rules say.
    void setCommand(QAction& item, std::function<void()> command);

    // --- handlers ---------------------------------------------------------------------------
    void ADateChange();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btnRetryClick() override;
    void BtnSearchClick() override;
    void EdtClientDblClick();
    void edtBranchDblClick();
    void ToWarhsDblClick();
    void PopupMenu1Popup();
    // The note's original once, straight to the chosen printer with its copies; every other
    // print a preview.
    void PrintBtnClick();
    void NextCardActExecute() override;
    void HQryAfterOpen();
    void HQryAfterScroll() override;
    void HQryNewRecord();
    void HQryBeforeInsert();
    void HQryBeforeEdit();
    void HQryBeforePost();
    void HQryCalcFields();
    void HQryClientCodeChange();
    void DQryNewRecord();
    void DQryBeforeInsert();
    void DQryBeforeEdit();
    void DQryAfterPost();
    void DQryAfterDelete() override;
    void DQryCalcFields();

    // --- components, by the names tests and later commands use -------------------------------
    QWidget* Panel1() const { return m_panel1; }
    QDateEdit* ADate() const { return m_aDate; }
    QLineEdit* EdtClient() const { return m_edtClient; }
    QLineEdit* edtBranch() const { return m_edtBranch; }
    QLineEdit* ToWarhs() const { return m_toWarhs; }
    QCheckBox* CBClosed() const { return m_cbClosed; }
    QPushButton* btnSendToMarketer() const { return m_btnSendToMarketer; }
    QToolButton* PrintBtn() const { return m_printBtn; }
    QMenu* PopupMenu1() const { return m_popupMenu1; }
    QLabel* lblChangeCardType() const { return m_lblChangeCardType; }

    // The note commands of the menu; the menu's other items are found by their names.
    QAction* OpenClosedCardAct() const { return m_openClosedCardAct; }
    QAction* CancelAndReturnAct() const { return m_cancelAndReturnAct; }
    QAction* NotForDebitAct() const { return m_notForDebitAct; }
    QAction* ConvertCardType3ToCardType2Act() const { return m_convertAct; }
    QAction* SetCopiesAct() const { return m_setCopiesAct; }
    QAction* UpdatePricesAct() const { return m_updatePricesAct; }
    // Behind the links and buttons of the window.
    QAction* PrintAct() const { return m_printAct; }
    QAction* SendToMarketerAct() const { return m_sendToMarketerAct; }
    QAction* PackItemsAct() const { return m_packItemsAct; }
    QAction* AddPickActivityAct() const { return m_addPickActivityAct; }
    QAction* PrintStickersAct() const { return m_printStickersAct; }
    QAction* PrintLineStickersAct() const { return m_printLineStickersAct; }

protected:
    void FormCreate() override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    TSendFrm(TData& data, int cardType, int marketerCode, QWidget* parent);

    // Construction.
    void declareHeaderFields();
    void declareLineFields();
    void buildDayPanel();
    void buildHeaderPanel();
    void buildBottomPanel();
    void buildNoteMenu();
    void bindEvents();
    void openSharedLists();
    // The designed columns of types 1 and 4.
    void declareMarketingColumns(int cardType);
    QAction* makeItem(const QString& name, int text, const QKeySequence& shortcut = {});
    void makeSeparator(const QString& name);
    QAction* makeCommand(QWidget& control);

    // Listing.
    void listDay();
    void listAgain();
    void openHeaders(const QString& procedure, const std::function<void(TTvADODataSet&)>& params);
    void loadLines();
    void leaveSearchMode();

    // What the header's client decides.
    int clientMarketer();
    void followClientMarketer(int marketer);
    void ensureMarketerClient();
    bool marketerUsesQuorvane(int marketer) const;
    void editHeader();
    void pick(QLineEdit& control);

    // The pallet transmissions' shared steps.
    void wirePalletCommands();
    void requireNote();
    TQuorvaneAccount quorvaneAccount();
    // The note's send-in rows of a pallet, "All" or a transfer's "ALL", opened and checked.
    void openSendIn(TTvADODataSet& rows, const QString& palletNo, bool transfer);
    // The warehouse name and location of the note's branch.
    std::pair<QString, QString> noteWarehouse();
    // The lines read again, on the pallet.
    void showPallet(const QString& palletNo);
    // The rows of a stock list the user ticks join the note.
    void addStockPallets(TTvADODataSet& stock, bool wholePallets);

    // The lines' rules and the note's commands, bound once.
    void bindLineRules();
    void wireNoteCommands();
    // The line's product, its catalogue row current; false when the line names none found.
    bool locateProduct();
    bool locateExtProduct();
    void setLineValue(const QString& field, const QVariant& value);
    double lineValue(const QString& field) const;
    void keepTotal();
    // The weight of the line's external product, which stays current; false when none is found.
    bool weighByExtProduct();
    void weighFlowers();
    // A step of the price chain; the outermost one saves a closed note's price at once.
    void priceStep(const std::function<void()>& step);
    // The header changed and saved by the window itself, past the closed-note guard.
    void saveHeaderInternally(const std::function<void(TTvADODataSet&)>& change);
    // A written note is current.
    bool hasNote();
    bool mayReopen() const;
    // A box-label dialog of the window's own, made ready for the window's marketer, for every
    // line or the current one.
    std::unique_ptr<TGrowerStickersCreateFrm> stickersDialog(bool allLines);
    void fillStickersDialog(TGrowerStickersCreateFrm& dialog, const TDataSet& line);
    void refreshPackLink();

    // Commands and their rules.
    void allow(QAction* command, bool allowed);
    void refreshCommand(QAction& command);
    // The grid's column of the lines the user is in, or empty.
    QString selectedLineField() const;

    TData& m_data;
    std::unique_ptr<TTvADODataSet> m_toWarhsQry;
    QSet<const QAction*> m_wired;
    QSet<const QAction*> m_refused;
    int m_clientBefore = 0;           // the client before the change under way
    QVariant m_weightBefore;          // the weight before the change under way
    int m_priceDepth = 0;
    QHash<int, QString> m_oldPlotNumbers;   // plots of other seasons, read once
    bool m_restoringClient = false;

    // The day panel, in the top panel.
    QWidget* m_panel1 = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    QDateEdit* m_aDate = nullptr;
    QToolButton* m_speedButton2 = nullptr;
    QToolButton* m_printBtn = nullptr;

    // The header panel.
    QLineEdit* m_edtClient = nullptr;
    QLabel* m_branchLabel = nullptr;
    QLineEdit* m_edtBranch = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLineEdit* m_date2 = nullptr;
    QLineEdit* m_remarks2 = nullptr;
    QLineEdit* m_documentNo = nullptr;
    QLineEdit* m_extNo = nullptr;
    QLineEdit* m_driverName = nullptr;
    QLineEdit* m_truckNo = nullptr;
    QLineEdit* m_truckLeavingTime = nullptr;
    QLabel* m_label12 = nullptr;
    QLineEdit* m_pickDate = nullptr;
    QCheckBox* m_cbClosed = nullptr;
    QCheckBox* m_cbCancelled = nullptr;
    QCheckBox* m_cbNotCharged = nullptr;
    QCheckBox* m_cbOriginal = nullptr;
    QCheckBox* m_cbServices = nullptr;
    QLabel* m_toWarhsLabel = nullptr;
    QLineEdit* m_toWarhs = nullptr;
    QLabel* m_containerLabel = nullptr;
    QLineEdit* m_container = nullptr;
    QLabel* m_closureLabel = nullptr;
    QLineEdit* m_closure = nullptr;
    QLabel* m_transmitedAt = nullptr;
    QPushButton* m_btnSendToMarketer = nullptr;
    QLabel* m_lblPack = nullptr;
    QLabel* m_addPickActivitylbl = nullptr;

    // The bottom panel.
    QLabel* m_amountLabel = nullptr;
    QLabel* m_totalAmount = nullptr;
    QLabel* m_weightLabel = nullptr;
    QLabel* m_totalWeight = nullptr;
    QLabel* m_sumLabel = nullptr;
    QLabel* m_totalSum = nullptr;
    QLabel* m_lblChangeCardType = nullptr;
    QLabel* m_printStickerslbl = nullptr;
    QLabel* m_pritStickersForLineLbl = nullptr;

    // The note menu, on the header panel.
    QMenu* m_popupMenu1 = nullptr;
    QAction* m_openClosedCardAct = nullptr;
    QAction* m_cancelAndReturnAct = nullptr;
    QAction* m_notForDebitAct = nullptr;
    QAction* m_convertAct = nullptr;
    QAction* m_setCopiesAct = nullptr;
    QAction* m_updatePricesAct = nullptr;
    QAction* m_printAct = nullptr;
    QAction* m_sendToMarketerAct = nullptr;
    QAction* m_packItemsAct = nullptr;
    QAction* m_addPickActivityAct = nullptr;
    QAction* m_printStickersAct = nullptr;
    QAction* m_printLineStickersAct = nullptr;
};
