// A screen that edits one record at a time: a close button, keyboard record navigation, and a
// post of the pending edit when it closes.
#pragma once

#include "tvbasicfrm.h"

#include <QPointer>

class QFrame;
class QToolButton;
class TDataSet;

class TTvOneFrm : public TTVBasicFrm {
    Q_OBJECT
public:
    TTvOneFrm(TTvADOConnection& connection, const QString& componentName, QSize designSize = {500, 312},
              QWidget* parent = nullptr);

    // DS1: the record dataset the descendant assigns.
    void setDataSet(TDataSet* dataSet) { m_ds1 = dataSet; }
    TDataSet* dataSet() const { return m_ds1; }

    QFrame* Panel1() const { return m_panel1; }
    QToolButton* BtnClose() const { return m_btnClose; }
    QToolButton* PrintBtn() const { return m_printBtn; }

protected:
    // Gives true when the key's handling ends here (no control sees it again).
    virtual bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormClose(TCloseAction& action) override;
    bool previewKey(QKeyEvent& event) override;

private:
    QPointer<TDataSet> m_ds1;
    QFrame* m_panel1;
    QToolButton* m_btnClose;
    QToolButton* m_printBtn;
};
