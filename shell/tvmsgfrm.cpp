/*
 * Builds the update prompt and answers through the usual dialog result, accepted or rejected. The
 * constructor chooses texts and buttons by language and by whether the update is mandatory. The
 * "why" label behaves like a link: the event filter turns a click on it into lbl2Click, which
 * opens a message and leaves the prompt open.
 */
#include "tvmsgfrm.h"

#include "framework/dialogs/tvdialogfrm.h"
#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// CustomizeWindowHint with the title alone leaves the window without a close button.
TTvMsgFrm::TTvMsgFrm(bool mandatory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mandatory(mandatory),
      m_lbl1(new QLabel(this)), m_lbl2(new QLabel(this)), m_btnCommit(new QPushButton(this)),
      m_btnRollBack(new QPushButton(this))
{
    setObjectName(u"TvMsgFrm"_s);
    setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // For language 1 the texts stand in the code; higher numbers use the text table. The two
    // mandatory texts come from the table for each language.
    const bool translated = Lang > 1;
    setWindowTitle(translated ? LangText(1548) : u"הודעות"_s);
    m_lbl1->setObjectName(u"lbl1"_s);
    m_lbl1->setWordWrap(true);
    m_lbl1->setText(mandatory    ? LangText(404)
                    : translated ? LangText(1550)
                                 : u"נמצאה גרסת תוכנה חדשה האם לעדכן עכשיו?"_s);
    m_lbl2->setObjectName(u"lbl2"_s);
    m_lbl2->setText(translated ? LangText(1552) : u"למה עלי לעדכן גירסה?"_s);
    m_lbl2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched here.
    m_lbl2->installEventFilter(this);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setText(mandatory ? LangText(405) : translated ? LangText(1546) : u"כן"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setText(translated ? LangText(1547) : u"לא"_s);
    // Without this button a mandatory update shows accept alone.
    m_btnRollBack->setVisible(!mandatory);
    connect(m_btnCommit, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnRollBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbl1);
    layout->addWidget(m_lbl2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCommit);
    buttons->addWidget(m_btnRollBack);
    buttons->addStretch();   // a lone accept button stands in the middle
    layout->addLayout(buttons);
}

void TTvMsgFrm::reject()
{
    QDialog::reject();
}

void TTvMsgFrm::lbl2Click()
{
    TTvDialogFrm::Execute(Lang, IsRightToLeft, mtInformation, mbOK, LangText(1549));
}

bool TTvMsgFrm::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, which is valid just for mouse events.
    if (watched == m_lbl2 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // An exception must not leave an event filter, as Qt's event delivery can't carry it.
        runGuarded([this] { lbl2Click(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
