// The user reads and writes an activity's remarks or instructions in a larger box; they go back
// to the screen that opened it when it closes.
#pragma once

#include "framework/forms/tvbasicfrm.h"

class QPlainTextEdit;

class TRemarksFrm final : public TTVBasicFrm {
    Q_OBJECT
public:
    explicit TRemarksFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TRemarksFrm() override;

    QPlainTextEdit* Memo1() const { return m_memo1; }
    // The screen that opened the pop-up, by its form name.
    QString CallerName;

protected:
    void FormClose(TCloseAction& action) override;

private:
    QPlainTextEdit* m_memo1;
};

// While it exists; cleared when it closes.
extern TRemarksFrm* RemarksFrm;
