/*
 * Gives a record screen its top button bar and turns keys into moves and edits on the dataset a
 * descendant assigns. A key arrives at previewKey before the focused control gets it, and
 * FormKeyDown acts on the dataset and says whether the key ends there. On closing, a pending edit
 * is posted before the base class closes the form. With no dataset assigned, the keys and the post
 * do nothing.
 */
#include "tvonefrm.h"
#include "../ui/icons.h"

#include "../db/dataset.h"
#include "../db/dberror.h"
#include "../session/globals.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTvOneFrm::TTvOneFrm(TTvADOConnection& connection, const QString& componentName, QSize designSize, QWidget* parent)
    : TTVBasicFrm(connection, componentName, designSize, parent), m_panel1(new QFrame(this)),
      m_btnClose(new QToolButton(m_panel1)), m_printBtn(new QToolButton(m_panel1))
{
    m_panel1->setObjectName(u"Panel1"_s);
    m_panel1->setFixedHeight(49);
    auto* panelLayout = new QHBoxLayout(m_panel1);
    m_btnClose->setObjectName(u"BtnClose"_s);
    m_btnClose->setIcon(vornIcon(VornIcon::Close));
    m_btnClose->setToolTip(u"סגירת המסך"_s);
    // The Hebrew text stands for Lang up to 1; higher values take theirs from the text table.
    if (Lang > 1)
        m_btnClose->setToolTip(LangText(705));
    m_printBtn->setObjectName(u"PrintBtn"_s);
    m_printBtn->setVisible(false);
    // A direction set on the widget itself is not inherited, so a right-to-left form does not
    // mirror this button.
    m_printBtn->setLayoutDirection(Qt::LeftToRight);
    panelLayout->addWidget(m_btnClose);
    panelLayout->addWidget(m_printBtn);
    panelLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel1);
    layout->addStretch();
    connect(m_btnClose, &QToolButton::clicked, this, &QWidget::close);
    // Keys reach the form before the focused control.
    setKeyPreview(true);
}

bool TTvOneFrm::previewKey(QKeyEvent& event)
{
    return FormKeyDown(event.key(), event.modifiers());
}

// Apart from Ctrl+Delete each key returns false, so the focused control still receives it after
// the dataset has moved.
bool TTvOneFrm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    TDataSet* ds = m_ds1;
    if (!ds || !ds->Active())
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_PageUp:
        if (!ds->Bof())
            ctrl ? ds->First() : ds->Prior();
        break;
    case Qt::Key_PageDown:
        if (ctrl)
            ds->Last();
        else if (ds->Eof())
            ds->Insert();
        else
            ds->Next();
        break;
    case Qt::Key_Insert:
        ds->Insert();
        break;
    case Qt::Key_Delete:
        if (ctrl) {
            ds->Delete();
            return true;   // the silent abort: no control handles the key again
        }
        // Delete without Ctrl belongs to the focused editor, which uses it to erase text; the same
        // goes for Home and End below.
        break;
    case Qt::Key_Home:
        if (ctrl)
            ds->First();
        break;
    case Qt::Key_End:
        if (ctrl)
            ds->Last();
        break;
    default:
        break;
    }
    return false;
}

void TTvOneFrm::FormClose(TCloseAction& action)
{
    // Posting comes first: if Post throws, neither the base close nor caFree is reached.
    if (m_ds1 && m_ds1->isEditing())
        m_ds1->Post();
    TTVBasicFrm::FormClose(action);
    // Set after the base call so that it replaces whatever action the base chose.
    action = caFree;
}
