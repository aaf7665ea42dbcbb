// The user names up to three plot categories (in the local language and in English) and keeps
// each category's list of values.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TData;

class TCategoriesFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TCategoriesFrm(TData& data, QWidget* parent = nullptr);
    ~TCategoriesFrm() override;

    QComboBox* cmbCategory() const { return m_cmbCategory; }
    QLineEdit* edtCategoryName() const { return m_edtCategoryName; }
    QLineEdit* edtCategoryEngName() const { return m_edtCategoryEngName; }

    bool NameChanged = false;
    bool EngNameChanged = false;

    void cmbCategoryChange();
    // Leaving either name edit saves both names of the current category.
    void SaveNames();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void writeRow(TTvADODataSet& rows, bool inserting) override;
    void removeRow(TTvADODataSet& rows) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentCategory() const;
    void fillCategories(int keep);
    void loadValues();

    TData& m_data;
    QWidget* m_panel;
    QLabel* m_lblCategory;
    QComboBox* m_cmbCategory;
    QLabel* m_lblCategoryName;
    QLineEdit* m_edtCategoryName;
    QLabel* m_lblCategoryEngName;
    QLineEdit* m_edtCategoryEngName;
    QVariant m_oldCode;   // the value's code when its edit began
};

extern TCategoriesFrm* CategoriesFrm;
