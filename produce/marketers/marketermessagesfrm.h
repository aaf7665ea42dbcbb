// The grower reads the messages his marketers post: the text of each, its attached file in the
// browser, and marks what he has read.
#pragma once

#include "framework/forms/tvbasicgridfrm.h"

#include <QUrl>

class QPlainTextEdit;
class QColor;
class QFont;

class TMarketerMessagesFrm final : public TTvBasicGridFrm {
    Q_OBJECT
public:
    explicit TMarketerMessagesFrm(TTvADOConnection& connection, QWidget* parent = nullptr);
    ~TMarketerMessagesFrm() override;

    using TTvBasicGridFrm::Qry1;
    QPlainTextEdit* DBMemo1() const { return m_dbMemo1; }

    // The list read again; a screen not made yet is made, which reads it.
    Q_INVOKABLE void ReloadMessages();

    // Published handlers.
    void btnRetryClick() override;
    void dbGrid1EditButtonClick() override;
    // The look of a cell of the row at `storeRow`: a header with a file reads as a link.
    void dbGrid1GetCellParams(const TField& field, int storeRow, QFont& font, QColor& text) const;

    // Opens the attached file in the browser, at its place under the site's users' files.
    void OpenMessageFile(const QString& FileName);
    // The current message counts as read by the user.
    void MarkMessageRead();
    // Where an attached file lies; empty when the site's address is no web address.
    static QUrl messageFileAddress(const QString& FileName);

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    // Marks the current message and reads the list again, staying on the message.
    void markAndReload();

    QPlainTextEdit* m_dbMemo1 = nullptr;
};

extern TMarketerMessagesFrm* MarketerMessagesFrm;
