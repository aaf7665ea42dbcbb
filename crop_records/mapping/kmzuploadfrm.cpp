/*
 * Sends a chosen map file to the web service under a fixed subject, with the season as its
 * remarks. The constructor builds the screen and ties the button to btnTransmitClick. The click
 * fills an upload from the account and the path, hands it to UploadUserFile, and empties the edits
 * once that call has returned.
 */
#include "kmzuploadfrm.h"
#include "filenameedit.h"

#include "framework/data/dm.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"
#include "framework/ui/waitfrm.h"
#include "services/vornwebservice/vornwebcalls.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TKMZuploadFrm* KMZuploadFrm = nullptr;

TKMZuploadFrm::TKMZuploadFrm(TData& data, QWidget* parent)
    : TTvOneFrm(*data.Conn1, u"KMZuploadFrm"_s, QSize(520, 190), parent), m_data(data),
      m_fileName(new TFilenameEdit(u"Map files|*.kmz|All files|*.*"_s, this)), m_header(new QLineEdit(this)),
      m_remarks(new QLineEdit(this)), m_btnTransmit(new QPushButton(MessageText(2778), this))
{
    KMZuploadFrm = this;
    DestroyOnClose = true;
    setWindowTitle(u"windows 10 (internal)"_s);
    m_fileName->setObjectName(u"FileName"_s);
    m_header->setObjectName(u"Header"_s);
    m_remarks->setObjectName(u"Remarks"_s);
    m_btnTransmit->setObjectName(u"btnTransmit"_s);
    m_btnTransmit->setToolTip(MessageText(2779));

    auto* title = new QLabel(MessageText(2777), this);
    title->setObjectName(u"Label5"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* fileLabel = new QLabel(MessageText(1474), this);
    fileLabel->setObjectName(u"Label3"_s);
    fileLabel->setBuddy(m_fileName);
    // The map's subject and remarks are the upload's own: their edits stay hidden.
    auto* headerLabel = new QLabel(MessageText(1473), this);
    headerLabel->setObjectName(u"Label2"_s);
    auto* remarksLabel = new QLabel(MessageText(1475), this);
    remarksLabel->setObjectName(u"Label1"_s);
    for (QWidget* hidden : std::initializer_list<QWidget*>{m_header, m_remarks, headerLabel, remarksLabel})
        hidden->hide();

    auto* body = new QWidget(this);
    body->setObjectName(u"Panel2"_s);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(m_fileName, 1, 1);
    grid->addWidget(m_btnTransmit, 1, 2);
    grid->setColumnStretch(1, 1);
    m_fileName->setMinimumWidth(290);
    // Index 1 places the body after the first item of the layout the base class made. The cast is
    // unchecked, so that layout has to remain a box layout.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, body);

    connect(m_btnTransmit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnTransmitClick(); }); });
}

TKMZuploadFrm::~TKMZuploadFrm()
{
    // A later instance may have taken the pointer over in its constructor; then it is not this
    // one's to clear.
    if (KMZuploadFrm == this)
        KMZuploadFrm = nullptr;
}

void TKMZuploadFrm::btnTransmitClick()
{
    // Lasts until the handler is left, also when the upload throws.
    TBusyCursor busy;
    TUserFileUpload upload = AccountFileUpload(m_data.WebPassword(), m_fileName->text());
    upload.subject = u"KMZ-AUTO"_s;
    // Season 2024 goes as "2024"; without a main window the remarks are "-1".
    upload.remarks = QString::number(MainFrm ? MainFrm->AYear : -1);   // the season the map is for
    upload.publishSent = false;
    // No file, or one that is not there: text 1733, and nothing is sent.
    UploadUserFile(upload);
    // Reached only when the upload call returns normally. An exception from it skips the clearing,
    // so the path stays for another try.
    m_header->clear();
    m_remarks->clear();
    m_fileName->clear();
}
