// The user reads and edits one plot as a card of labelled edits, the season's plots listed
// beside it, and opens the plot's new-plot risk assessment.
#pragma once

#include "framework/forms/tvbasicfrm.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TData;
class TDBNavigator;

class TFields1Frm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TFields1Frm(TData& data, QWidget* parent = nullptr);
    ~TFields1Frm() override;

    TDBNavigator* Nav1() const { return m_nav1; }
    QToolButton* BtnClose() const { return m_btnClose; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QListWidget* Fields() const { return m_fields; }
    QLabel* DBText1() const { return m_dbText1; }     // the plot's season, "(####)"
    QLabel* DBImage1() const { return m_dbImage1; }   // the family's picture
    // The edits by their component names (DBEdit1 ... DBEdit17, DBDateEdit1 ... 3, sDBEdit1).
    QLineEdit* edit(const QString& name) const;

    void BitBtn1Click();   // the plot's risk assessment
    void FieldsClick();    // a plot chosen in the side list

protected:
    void FormClose(TCloseAction& action) override;

private:
    void translate();
    void syncList();
    void fillList();
    void runPicker(const QString& fieldName);
    void showSeasonAndPicture();

    TData& m_data;
    TDBNavigator* m_nav1;
    QToolButton* m_btnClose;
    QPushButton* m_bitBtn1;
    QListWidget* m_fields;
    QLabel* m_dbImage1;
    QLabel* m_dbText1 = nullptr;
    QList<QLabel*> m_labels;          // with their text numbers in "Tag"
    QList<QCheckBox*> m_checks;
    // Label or edit -> the field whose picker it opens.
    bool m_syncing = false;
};

extern TFields1Frm* Fields1Frm;
