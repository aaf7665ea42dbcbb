#include "tvmsgfrm.h"

#include "framework/session/globals.h"
#include "framework/texts/langstrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTvMsgFrm::TTvMsgFrm(bool mandatory, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_mandatory(mandatory),
      m_lbl1(new QLabel(this)), m_lbl2(new QLabel(this)), m_btnCommit(new QPushButton(this)),
      m_btnRollBack(new QPushButton(this))
{
    setObjectName(u"TvMsgFrm"_s);
    setWindowTitle(u"הודעות"_s);
    m_lbl1->setObjectName(u"lbl1"_s);
    m_lbl1->setWordWrap(true);
    m_lbl1->setText(mandatory ? LangText(404) : u"נמצאה גרסת תוכנה חדשה האם לעדכן עכשיו?"_s);
    m_lbl2->setObjectName(u"lbl2"_s);
    m_lbl2->setText(u"למה עלי לעדכן גירסה?"_s);
    m_lbl2->setCursor(Qt::PointingHandCursor);
    m_btnCommit->setObjectName(u"btnCommit"_s);
    m_btnCommit->setText(mandatory ? LangText(405) : u"כן"_s);
    m_btnCommit->setDefault(true);
    m_btnRollBack->setObjectName(u"btnRollBack"_s);
    m_btnRollBack->setText(u"לא"_s);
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
