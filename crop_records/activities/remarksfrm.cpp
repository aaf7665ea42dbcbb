/*
 * A one-memo window that registers itself in the global pointer and, on closing, writes its text
 * into the activity editor's remarks if CallerName names that editor.
 */
#include "remarksfrm.h"
#include "diaryworkeditaddfrm.h"

#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TRemarksFrm* RemarksFrm = nullptr;

TRemarksFrm::TRemarksFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"RemarksFrm"_s, QSize(420, 300), parent), m_memo1(new QPlainTextEdit(this))
{
    RemarksFrm = this;
    setWindowTitle(u"הערות/הנחיות"_s);
    if (Lang > 1)
        setWindowTitle(LangText(1610));
    m_memo1->setObjectName(u"Memo1"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memo1);
}

TRemarksFrm::~TRemarksFrm()
{
    // A newer window may have taken over the pointer, so only the window it still names clears it.
    if (RemarksFrm == this)
        RemarksFrm = nullptr;
}

void TRemarksFrm::FormClose(TCloseAction& action)
{
    TTVBasicFrm::FormClose(action);
    if (CallerName == u"DiaryWorkEditAddFrm"_s && DiaryWorkEditAddFrm) {
        // Replaces the whole remarks text, so an emptied memo empties the remarks too.
        DiaryWorkEditAddFrm->edtRemarks()->setPlainText(m_memo1->toPlainText());
        hide();
        DiaryWorkEditAddFrm->edtRemarks()->setFocus();
    }
    // Set after the base handler, so caFree overrides whatever action that chose.
    action = caFree;
    // Gone for the callers from now on, though the window is freed a moment later.
    if (RemarksFrm == this)
        RemarksFrm = nullptr;
}
