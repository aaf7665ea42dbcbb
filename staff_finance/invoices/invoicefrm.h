// The user keeps the produce invoices of a month: what a client or marketer pays for produce (or,
// in the flower window, for flowers taken in), line by line with gross price, discount, net price
// and total kept consistent, the deductions, the payment details, and the printout for checking.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

#include <QDate>

#include <functional>
#include <optional>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TData;

class TInvoiceFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
    // Set by the opener before the window is first shown: 1 invoices, 2 flowers taken in.
    Q_PROPERTY(int CardType MEMBER CardType)
public:
    explicit TInvoiceFrm(TData& data, QWidget* parent = nullptr);
    ~TInvoiceFrm() override;

    int CardType = 1;
    int LastProductCode = 0;   // the product of the last posted line, proposed for the next
    // The line rules' re-entrancy guards: set only while a rule runs.
    bool TotalToPrice = false;
    bool PriceToBruto = false;
    bool DiscountToPrice = false;
    bool KeepPrice = false;

    // The flower window's lines grid.
    Q_INVOKABLE void SetupFlowersColumns();
    // Header Total := the lines' sum; the header goes into edit for it.
    void CalcTotal();
    // NetPayment := Total - TotalPacks - VAT - Discount - Tax.
    void CalcNet();
    // A flower line: Weight := Amount (a whole number) x AmountInPack.
    void CalcFlowersWeight();

    // The writes of the current invoice and line.
    void InsertHeader();
    void UpdateHeader();
    void DeleteHeader();
    void InsertLine();
    void UpdateLine();
    void DeleteLine();

    // Published handlers.
    void HQryAfterScroll() override;
    void btnRetryClick() override;
    void BtnSearchClick() override;
    void HQryBeforeDelete() override;
    void DQryAfterDelete() override;
    void DGridEditButtonClick() override;
    void DateRangeChange();
    void edtClientDblClick();
    void DBEdit3DblClick();
    void edtPaymentMethodDblClick();
    void DBEdit2DblClick();
    void PrintBtnClick();
    void ClearSelectionClick();
    // "בחירת ת.משלוח" and "בחירת ת.משלוח להשלמות": the client's notes into the invoice.
    void AddSendClick();
    void AddSendCompletionClick();
    // The prices per product, or per delivery note and product.
    void PricesByProductClick();
    void PricesBySendClick();
    // "הזנת התשלום ליומן בנק": the invoice's payments in the bank diary.
    void Label16Click();

    // The client's open notes, and its notes of a date range that a completion adds to.
    TTvADODataSet OpenSendsQry;
    TTvADODataSet OpenSendCompletionQry;

    // Components, by the names tests and the opener use.
    QDateEdit* DateRange() const { return m_dateRange; }
    QWidget* MonthPanel() const { return m_monthPanel; }
    QLineEdit* edtClient() const { return m_edtClient; }
    QLineEdit* edtInvoiceNo() const { return m_edtInvoiceNo; }
    QLineEdit* ADate() const { return m_aDate; }
    QLineEdit* DBEdit3() const { return m_dbEdit3; }
    QLineEdit* DBEdit4() const { return m_dbEdit4; }
    QLineEdit* edtRemarks() const { return m_edtRemarks; }
    QLabel* lblTotal() const { return m_lblTotal; }
    QLineEdit* edtTotalPacks() const { return m_edtTotalPacks; }
    QLineEdit* edtDiscount() const { return m_edtDiscount; }
    QLineEdit* edtVAT() const { return m_edtVAT; }
    QLineEdit* edtTax() const { return m_edtTax; }
    QLineEdit* edtNetPayment() const { return m_edtNetPayment; }
    QLineEdit* edtValueDate() const { return m_edtValueDate; }
    QLineEdit* edtPaymentMethod() const { return m_edtPaymentMethod; }
    QLineEdit* edtPaymentsNo() const { return m_edtPaymentsNo; }
    QLineEdit* edtCertificate() const { return m_edtCertificate; }
    QLineEdit* DBEdit2() const { return m_dbEdit2; }
    QToolButton* PrintBtn() const { return m_printBtn; }
    QMenu* HeaderMenu() const { return m_headerMenu; }
    QLabel* lblAddSend() const { return m_lblAddSend; }
    QLabel* lblAddCompletion() const { return m_lblAddCompletion; }
    QLabel* Label16() const { return m_label16; }

protected:
    void FormCreate() override;
    void changeEvent(QEvent* event) override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void writeLine(TTvADODataSet& line, bool inserting) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void declareHeader();
    void declareLines();
    void declareLineRules();
    void declareProduceColumns();
    void buildMonthPanel();
    void buildHeaderPanel();
    void buildBottomPanel();
    void buildMenu();
    void openSharedLists();
    // The month list of the card type, the shared lists read again.
    void reload();
    void openMonth();
    void loadLines();
    void leaveSearchMode();
    void HQryNewRecord();
    void HQryClientCodeChange();
    void DQryNewRecord();
    void DQryAfterPost();
    // A rule of the lines: a failure leaves no guard set, so the next edit is computed afresh.
    void rule(const std::function<void()>& body);
    // A value a rule sets in a column the grid keeps from the user.
    void setComputed(const QString& fieldName, const QVariant& value);
    double lineValue(const QString& fieldName);
    void writeHeaderRow(const QString& procedure, bool inserting);
    void writeLineRow(const QString& procedure);
    void pickProduct();
    // Pending line and header written, so the invoice has its key and client; false when there
    // is no invoice.
    bool postInvoice();
    // The notes offered in the check list, "הכל" first: the keys chosen in the list's order, or
    // nothing when the choice was cancelled.
    std::optional<QString> chooseNotes(TTvADODataSet& notes);
    void declareNotes();
    // Reads the client's notes of the invoice's card type (of a date range when one is given).
    void openNotes(TTvADODataSet& notes, const QDate& from = {}, const QDate& to = {});
    void openPrices(int qryType);
    // The data module's procedure object set up to add the notes of `list` to this invoice;
    // a list longer than the procedure takes is refused with text `tooLong`.
    TTvADOStoredProc& addNotesCall(const QString& procedure, const QString& list, int listSize, int tooLong);

    TData& m_data;
    bool m_listed = false;             // the month list was read once
    bool m_deletingInvoice = false;    // the lines go with their invoice: no totals meanwhile

    QWidget* m_monthPanel = nullptr;
    QDateEdit* m_dateRange = nullptr;
    QToolButton* m_printBtn = nullptr;

    QLineEdit* m_edtClient = nullptr;
    QLineEdit* m_edtInvoiceNo = nullptr;
    QLineEdit* m_aDate = nullptr;
    QToolButton* m_btnDate = nullptr;
    QLineEdit* m_dbEdit3 = nullptr;
    QLineEdit* m_dbEdit4 = nullptr;
    QLabel* m_lblAddSend = nullptr;
    QLabel* m_lblAddCompletion = nullptr;

    QLineEdit* m_edtRemarks = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLineEdit* m_edtTotalPacks = nullptr;
    QLineEdit* m_edtDiscount = nullptr;
    QLineEdit* m_edtVAT = nullptr;
    QLineEdit* m_edtTax = nullptr;
    QLineEdit* m_edtNetPayment = nullptr;
    QGroupBox* m_paymentBox = nullptr;
    QLineEdit* m_edtValueDate = nullptr;
    QLineEdit* m_edtPaymentMethod = nullptr;
    QLineEdit* m_edtPaymentsNo = nullptr;
    QLineEdit* m_edtCertificate = nullptr;
    QLineEdit* m_dbEdit2 = nullptr;
    QLabel* m_label16 = nullptr;

    QMenu* m_headerMenu = nullptr;
};

// The invoice window and the flower window, each while it is open.
extern TInvoiceFrm* InvoiceFrm;
extern TInvoiceFrm* TpFrm;
