/*
 * Explains how to draw the plots in Google's own-maps service, opens that page in the browser, and
 * keeps one pasted link for each account and season in the registry. The constructor reads the
 * link and SpeedButton1Click writes it. Both take the place from settingsKey and seasonName, so
 * the two must go on sharing them for a saved link to be found again.
 */
#include "locationmapfrm.h"

#include "framework/forms/formhelpers.h"
#include "framework/session/settingskeys.h"
#include "framework/settings/registry.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/utils/web.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TLocationMapFrm* LocationMapFrm = nullptr;

TLocationMapFrm::TLocationMapFrm(TTvADOConnection& connection, QWidget* parent)
    : TTVBasicFrm(connection, u"LocationMapFrm"_s, QSize(560, 330), parent), m_sEdit1(new QLineEdit(this)),
      m_sRoundBtn1(new QPushButton(this)), m_speedButton1(new QToolButton(this))
{
    LocationMapFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(2771));

    auto* explanation = new QLabel(MessageText(2772), this);
    explanation->setObjectName(u"sLabel1"_s);
    explanation->setWordWrap(true);
    m_sRoundBtn1->setObjectName(u"sRoundBtn1"_s);
    m_sRoundBtn1->setText(MessageText(2773));
    m_sRoundBtn1->setToolTip(MessageText(2773));
    m_sRoundBtn1->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    auto* goLabel = new QLabel(MessageText(2774), this);
    goLabel->setObjectName(u"Label2"_s);
    auto* pasteLabel = new QLabel(MessageText(2775), this);
    pasteLabel->setObjectName(u"Label1"_s);
    pasteLabel->setBuddy(m_sEdit1);
    m_sEdit1->setObjectName(u"sEdit1"_s);
    m_sEdit1->setLayoutDirection(Qt::LeftToRight);   // an address reads from the left
    m_speedButton1->setObjectName(u"SpeedButton1"_s);
    m_speedButton1->setText(MessageText(716));
    m_speedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_speedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto* go = new QHBoxLayout;
    go->addWidget(m_sRoundBtn1);
    go->addWidget(goLabel);
    go->addStretch();
    auto* link = new QHBoxLayout;
    link->addWidget(m_sEdit1, 1);
    link->addWidget(m_speedButton1);
    // Given the form as parent, this becomes the form's layout, and a widget can have only one.
    // The two rows are created without a parent and pass to it through addLayout.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->addWidget(explanation);
    root->addSpacing(8);
    root->addLayout(go);
    root->addSpacing(8);
    root->addWidget(pasteLabel);
    root->addLayout(link);
    root->addStretch();

    // The link is read only here, so a link for another season appears when the screen is opened
    // anew.
    m_sEdit1->setText(RegReadString(RegRoot::CurrentUser, settingsKey(), seasonName()));
    connect(m_sRoundBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { sRoundBtn1Click(); }); });
    connect(m_speedButton1, &QToolButton::clicked, this, [this] { runGuarded([this] { SpeedButton1Click(); }); });
}

TLocationMapFrm::~TLocationMapFrm()
{
    // Only the instance that the pointer still names clears it, as a later one may have replaced
    // it.
    if (LocationMapFrm == this)
        LocationMapFrm = nullptr;
}

QUrl TLocationMapFrm::OwnMapsAddress()
{
    return QUrl(u"https://www.google.com/maps/d/"_s);
}

QString TLocationMapFrm::settingsKey() const
{
    // The account makes the key and the season the value's name: for account 12 and season 2024,
    // the value "2024" under a key ending in \LocationMapFrm\12.
    return kVornKey + u"\\LocationMapFrm\\"_s + QString::number(userCode());
}

QString TLocationMapFrm::seasonName() const
{
    // Without a main window both reading and saving use the name "-1".
    return QString::number(MainFrm ? MainFrm->AYear : -1);
}

void TLocationMapFrm::sRoundBtn1Click()
{
    OpenURLInBrowser(OwnMapsAddress().toString());
}

void TLocationMapFrm::SpeedButton1Click()
{
    // Spaces and line breaks caught in pasting are cut from the ends. An empty edit is written too
    // and replaces the link kept before.
    RegWriteString(RegRoot::CurrentUser, settingsKey(), seasonName(), m_sEdit1->text().trimmed());
    ShowMessage(MessageText(2776));
}
