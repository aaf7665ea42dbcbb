// The user keeps the invoices suppliers issue for inputs, a month at a time: each with its
// amounts and VAT, the purchase-order lines it settles, its shares among plots and its payments
// planned and entered in the bank diary.
#pragma once

#include "framework/forms/tvbasicmasterdetailfrm.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TData;

// The two amounts of a payment plan: the first payment takes the rounding, so the payments add
// up to the total.
struct TPaymentAmounts {
    double first = 0;
    double next = 0;
};

class TProductsInvoiceFrm final : public TTvBasicMasterDetailFrm {
    Q_OBJECT
public:
    explicit TProductsInvoiceFrm(TData& data, QWidget* parent = nullptr);
    ~TProductsInvoiceFrm() override;

    // A total in `paymentsNo` payments; none planned (0) gives nothing to pay.
    static TPaymentAmounts PaymentAmounts(double total, int paymentsNo);
    // The date a month later: a month's last day gives the next month's last, any other day the
    // same day of the next month, or its last day when the month is shorter.
    static QDate NextPaymentDate(const QDate& date);

    // The writes of the current invoice.
    void InsertInvoiceHeader();
    void UpdateInvoiceHeader();
    void DeleteInvoiceHeader();

    // Published handlers.
    void btnRetryClick() override;
    void BtnSearchClick() override;
    void HQryAfterScroll() override;
    void HQryBeforeDelete() override;
    void edtVATDateChange();
    void HQryPaymentsNoChange();
    void edtSupplierDblClick();
    void edtPaymentMethodDblClick();
    void DBEdit2DblClick();
    void edtSubjectDblClick();
    // "הזנת התשלום ליומן בנק": the invoice's payments in the bank diary.
    void Label15Click();
    // "הוספת הזמנות": the supplier's open order lines onto the invoice.
    void Label16Click();
    // "חלוקה לחלקות": the invoice's cost among plots.
    void Label17Click();

    // The supplier's order lines no invoice settles yet, and each check-list position's line.
    TTvADODataSet OpenProductsOrdersQry;
    TDataSet MemoQry;

    // Components, by the names tests use.
    QDateEdit* edtVATDate() const { return m_edtVATDate; }
    QLineEdit* edtSupplier() const { return m_edtSupplier; }
    QLineEdit* DBDateEdit1() const { return m_dbDateEdit1; }
    QLineEdit* DBEdit1() const { return m_dbEdit1; }
    QLineEdit* edtSubject() const { return m_edtSubject; }
    QLineEdit* edtTotMoney() const { return m_edtTotMoney; }
    QLineEdit* edtVat() const { return m_edtVat; }
    QLineEdit* edtNetPayment() const { return m_edtNetPayment; }
    QLineEdit* edtValueDate() const { return m_edtValueDate; }
    QLineEdit* edtPaymentMethod() const { return m_edtPaymentMethod; }
    QLineEdit* edtPaymentsNo() const { return m_edtPaymentsNo; }
    QLineEdit* DBEdit7() const { return m_dbEdit7; }
    QLineEdit* DBEdit8() const { return m_dbEdit8; }
    QLineEdit* DBEdit2() const { return m_dbEdit2; }
    QLabel* Label15() const { return m_label15; }
    QLabel* Label16() const { return m_label16; }
    QLabel* Label17() const { return m_label17; }

protected:
    void FormCreate() override;
    void changeEvent(QEvent* event) override;
    void writeHeader(TTvADODataSet& header, bool inserting) override;
    void removeHeader(TTvADODataSet& header) override;
    void removeLine(TTvADODataSet& line) override;

private:
    void declareHeader();
    void declareLines();
    void buildMonthPanel();
    void buildHeaderPanel();
    void buildPaymentPanel();
    void HQryNewRecord();
    void openSharedLists();
    void openMonth();
    void loadLines();
    void leaveSearchMode();
    // The subject is typed only while no subject of the list is chosen.
    void lockSubject();
    // The division link works once the division screen is part of the program.
    void updateDivisionLink();
    // The duplicate question: false when the user keeps the post from going on.
    bool confirmUnique();
    void writeHeaderRow(const QString& procedure, bool inserting);
    // Pending header written; false when there is no invoice.
    bool postInvoice();

    TData& m_data;

    QWidget* m_monthPanel = nullptr;
    QDateEdit* m_edtVATDate = nullptr;
    QLineEdit* m_edtSupplier = nullptr;
    QLineEdit* m_dbDateEdit1 = nullptr;
    QToolButton* m_btnDate = nullptr;
    QLineEdit* m_dbEdit1 = nullptr;
    QLineEdit* m_edtSubject = nullptr;
    QLabel* m_label16 = nullptr;
    QLabel* m_label17 = nullptr;
    QLabel* m_dbText2 = nullptr;
    QLineEdit* m_edtTotMoney = nullptr;
    QLineEdit* m_edtVat = nullptr;
    QLineEdit* m_edtNetPayment = nullptr;
    QCheckBox* m_cbMishki = nullptr;
    QLineEdit* m_edtPrecentFromVat = nullptr;
    QLineEdit* m_edtValueDate = nullptr;
    QLineEdit* m_edtPaymentMethod = nullptr;
    QLineEdit* m_edtPaymentsNo = nullptr;
    QLineEdit* m_dbEdit7 = nullptr;
    QLineEdit* m_dbEdit8 = nullptr;
    QLineEdit* m_edtCertificate = nullptr;
    QLineEdit* m_dbEdit2 = nullptr;
    QLabel* m_label15 = nullptr;
    QLabel* m_dbText1 = nullptr;
};

// The supplier-invoices screen while it is open.
extern TProductsInvoiceFrm* ProductsInvoiceFrm;
