/*
 * Shows the files a user keeps on a web service as a grid whose rows live in memory, not in the
 * database. LoadDocuments asks the service for the list as XML and rebuilds the rows from it.
 * After that an edit goes out through writeRow, a delete through removeRow and an upload through
 * btnTransmitClick, which also appends the new row itself. Rows the screen adds and rows the user
 * tries to add meet the same dataset events; a Tag of -1, set by TOwnRows, tells BeforeInsert and
 * beforePost which is which.
 */
#include "userdocsfrm.h"
#include "filenameedit.h"

#include "framework/data/dm.h"
#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "framework/ui/waitfrm.h"
#include "framework/utils/xmlutils.h"
#include "services/vornwebservice/vornwebcalls.h"
#include "shell/seasons/seasonsfrm.h"

#include <QCheckBox>
#include <QDomDocument>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

// Points to the screen built last, and is null again once that one is destroyed.
TUserDocsFrm* UserDocsFrm = nullptr;

namespace {
// Titles and patterns alternate between the bars, so a new kind of file needs both parts, and its
// pattern added to the first entry if that is to show it too.
const QString kDocumentsFilter =
    u"Documents|*.rtf;*.doc;*.pdf;*.jpg;*.snp;*.xls;*.xlsx|word documents (*.doc)|*.doc|Acrobat reader files (*.PDF)|*.pdf|"
    "img files (*.JPG)|*.jpg|Rich text format files (*.RTF)|*.rtf|Office snapshot viewer (*.SNP)|*.snp|"
    "Execl Workbook(*.xls)|*.xls|word documents (*.docx)|*.docx|Execl Workbook(*.xlsx)|*.xlsx"_s;

// While the screen itself adds rows (the load and the upload, which the grid's own insert may
// not do): the list's tag says so, and the columns the user may not type into take values.
class TOwnRows {
public:
    // The old tag is saved rather than assumed to be 0, so a guard inside another one leaves -1 in
    // place when it ends.
    explicit TOwnRows(TDataSet& rows) : m_rows(rows), m_savedTag(rows.Tag)
    {
        rows.Tag = -1;
        for (int i = 0; i < rows.fieldCount(); ++i)
            if (TField& f = rows.field(i); f.readOnly()) {
                f.setReadOnly(false);
                // Just the columns found locked are noted; one that was open before stays open
                // afterwards.
                m_locked << &f;
            }
    }
    // Runs on an exception as well, so a failed load or append cannot leave the columns unlocked
    // or the tag at -1.
    ~TOwnRows()
    {
        for (TField* f : m_locked)
            f->setReadOnly(true);
        m_rows.Tag = m_savedTag;
    }
    TOwnRows(const TOwnRows&) = delete;
    TOwnRows& operator=(const TOwnRows&) = delete;

private:
    TDataSet& m_rows;
    int m_savedTag;
    // Bare pointers into the dataset: its fields have to outlive this object.
    QList<TField*> m_locked;
};

QLabel* label(const QString& name, int text, QWidget* parent)
{
    auto* l = new QLabel(MessageText(text), parent);
    l->setObjectName(name);
    return l;
}
} // namespace

TUserDocsFrm::TUserDocsFrm(TData& data, QWidget* parent)
    : TTvBasicGridFrm(*data.Conn1, u"UserDocsFrm"_s, parent), m_data(data)
{
    UserDocsFrm = this;
    DestroyOnClose = true;
    setWindowTitle(MessageText(252));

    TTvADODataSet& rows = Qry1();
    setDataSet(rows);
    setOpenAtCreate(false);   // built from the service's answer, never read from the database
    // Posted changes collect in a local batch until UpdateBatch, which the AfterPost and
    // AfterDelete handlers below call.
    rows.setLockType(ltBatchOptimistic);
    rows.addField(u"UserCode"_s, ftInteger);
    rows.addField(u"UserSerial"_s, ftInteger);
    rows.addField(u"FileName"_s, ftWideString, 100);
    rows.addField(u"Subject"_s, ftWideString, 100).setRequired().setDisplayLabel(u"נושא"_s);
    rows.addField(u"ADate"_s, ftDateTime).setDisplayLabel(u"תאריך"_s);
    rows.addField(u"Remarks"_s, ftWideString, 200).setDisplayLabel(u"הערות"_s);
    rows.addField(u"Publish"_s, ftBoolean).setDisplayLabel(u"ציבורי"_s);
    rows.addField(u"FileSize"_s, ftInteger).setDisplayLabel(u"גודל קובץ בKB"_s);
    addColumn(u"ADate"_s, 1492).readOnly().width(89);
    // The link column is the one dbGrid1EditButtonClick answers by opening the file; FileName
    // itself has no column.
    addColumn(u"Subject"_s, 1618).link().width(238);
    addColumn(u"Remarks"_s, 619).width(172);
    addColumn(u"Publish"_s, 1619).width(55);
    addColumn(u"FileSize"_s, 1620).readOnly().width(51);
    // New files come only through the upload: the grid's insert goes to the subject instead.
    rows.BeforeInsert = [this](TDataSet& d) {
        // LoadDocuments or btnTransmitClick is adding the row, so it goes through.
        if (d.Tag == -1)
            return;
        // Abort leaves the insert by an exception, so the focus has to move before it. The header
        // edit is created later in this constructor, by buildUploadPanel; no insert may happen
        // until then.
        m_header->setFocus();
        Abort();
    };
    // The list in memory takes what the service accepted.
    rows.AfterPost = [](TDataSet& d) { d.UpdateBatch(); };
    rows.AfterDelete = [](TDataSet& d) { d.UpdateBatch(); };

    // Nothing is left to commit or roll back: each change goes to the service when it is made.
    btnCommit()->hide();
    btnRollBack()->hide();
    buildUploadPanel();
    if (auto* panel = findChild<QLabel*>(u"StatusPanel2"_s))
        panel->setText(MessageText(2781));
}

TUserDocsFrm::~TUserDocsFrm()
{
    // A newer screen may have taken the pointer over; closing the older one must not clear it.
    if (UserDocsFrm == this)
        UserDocsFrm = nullptr;
}

void TUserDocsFrm::buildUploadPanel()
{
    auto* upload = new QWidget(bPannel());
    upload->setObjectName(u"UploadPanel"_s);
    m_header = new QLineEdit(upload);
    m_header->setObjectName(u"Header"_s);
    // The same length as the Subject field, as 200 below is that of Remarks, so what is typed here
    // fits the row appended after the upload.
    m_header->setMaxLength(100);
    m_fileName = new TFilenameEdit(kDocumentsFilter, upload);
    m_fileName->setObjectName(u"FileName"_s);
    m_remarks = new QLineEdit(upload);
    m_remarks->setObjectName(u"Remarks"_s);
    m_remarks->setMaxLength(200);
    m_cbPublish = new QCheckBox(MessageText(1619), upload);
    m_cbPublish->setObjectName(u"cbPublish"_s);
    m_btnTransmit = new QPushButton(MessageText(1476), upload);
    m_btnTransmit->setObjectName(u"btnTransmit"_s);
    m_btnTransmit->setToolTip(MessageText(2779));

    QLabel* title = label(u"Label5"_s, 1472, upload);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    const struct {
        QLabel* label;
        // The labels are created in this initializer; the loop below pairs each with its edit and
        // gives it a grid row, 1 to 3, under the title in row 0.
        QWidget* edit;
    } lines[] = {{label(u"Label2"_s, 1473, upload), m_header},
                 {label(u"Label3"_s, 1474, upload), m_fileName},
                 {label(u"Label1"_s, 1475, upload), m_remarks}};
    auto* grid = new QGridLayout(upload);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(13);
    grid->addWidget(title, 0, 0, 1, 2);
    int row = 1;
    for (const auto& line : lines) {
        line.label->setBuddy(line.edit);
        line.label->setMinimumWidth(165);
        line.edit->setFixedWidth(290);
        grid->addWidget(line.label, row, 0);
        grid->addWidget(line.edit, row++, 1);
    }
    grid->addWidget(m_cbPublish, row, 1);
    grid->addWidget(m_btnTransmit, row, 2, Qt::AlignLeading);
    // Column 3 holds no widget and takes the spare width, which keeps the edits and the button
    // together at the leading side.
    grid->setColumnStretch(3, 1);

    // Relies on the base form laying its bottom panel out with a QHBoxLayout; the cast does not
    // check it.
    auto* bottom = static_cast<QHBoxLayout*>(bPannel()->layout());
    bottom->insertWidget(0, upload, 1);
    bPannel()->setFixedHeight(upload->sizeHint().height() + 8);
    bPannel()->show();

    connect(m_btnTransmit, &QPushButton::clicked, this, [this] { runGuarded([this] { btnTransmitClick(); }); });
}

void TUserDocsFrm::FormCreate()
{
    TTvBasicGridFrm::FormCreate();
    // Comes after the base's own set-up, since the load fills the dataset and sorts it for the
    // grid.
    LoadDocuments();
}

void TUserDocsFrm::LoadDocuments()
{
    TBusyCursor busy;
    const QString xml = GetUserFiles(m_data.WebPassword(), userCode(), language());
    // Read whole first: an answer that cannot be read leaves the list as it was. No text at all
    // is no documents.
    const QDomDocument answer = xml.trimmed().isEmpty() ? QDomDocument() : ReadXMLText(xml);
    TTvADODataSet& rows = Qry1();
    // Made only after the call and the parsing have succeeded, and kept to the end of the method,
    // so that every row added below counts as the screen's own.
    const TOwnRows own(rows);
    rows.CreateDataSet();
    LoadXMLIntoDataSet(rows, answer);
    // The XML load can leave its last row in insert state; without this Post that row would not be
    // part of the batch.
    if (rows.State() == dsInsert)
        rows.Post();
    rows.UpdateBatch();
    rows.setSort(u"ADate DESC"_s);
}

bool TUserDocsFrm::beforePost(TTvADODataSet& rows)
{
    // The service's rows and an uploaded one stand as the service gave them.
    return rows.Tag == -1 || TTvBasicGridFrm::beforePost(rows);
}

void TUserDocsFrm::writeRow(TTvADODataSet&, bool inserting)
{
    // An inserted row comes from the service's list or from a finished upload, so the service has
    // it already; only an edit has to be sent.
    if (!inserting)
        UpdateDocument();
}

void TUserDocsFrm::UpdateDocument()
{
    const TTvADODataSet& rows = Qry1();
    // UserSerial tells the service which file is meant. The three editable values go together,
    // whichever of them changed.
    UpdateUserFile(m_data.WebPassword(), userCode(), language(), rows.FieldByName(u"UserSerial"_s).asInteger(),
                   rows.FieldByName(u"Subject"_s).asString(), rows.FieldByName(u"Remarks"_s).asString(),
                   rows.FieldByName(u"Publish"_s).asBoolean());
}

void TUserDocsFrm::removeRow(TTvADODataSet&)
{
    DeleteDocument();
}

void TUserDocsFrm::DeleteDocument()
{
    // A refusal of the service keeps the row: the error ends the delete.
    const TTvADODataSet& rows = Qry1();
    DeleteUserFile(m_data.WebPassword(), userCode(), language(), rows.FieldByName(u"UserSerial"_s).asInteger(),
                   rows.FieldByName(u"FileName"_s).asString());
}

QUrl TUserDocsFrm::DocumentAddress(const QString& fileName)
{
    return TSeasonsFrm::LocationFileAddress(fileName);
}

void TUserDocsFrm::OpenDocument()
{
    const TTvADODataSet& rows = Qry1();
    // A row without a stored file name has no address to open, and an empty list has no current
    // row.
    if (!rows.Active() || rows.IsEmpty() || rows.FieldByName(u"FileName"_s).asString().isEmpty())
        return;
    opener().openUrl(DocumentAddress(rows.FieldByName(u"FileName"_s).asString()));
}

void TUserDocsFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    // The current cell may belong to no field, hence the null test before its name is read.
    const TField* column = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    if (column && column->fieldName() == u"Subject"_s)
        OpenDocument();
}

void TUserDocsFrm::btnRetryClick()
{
    TTvADODataSet& rows = Qry1();
    // An edit in progress is posted first, because the reload replaces the rows and would drop it.
    // If that Post throws, the reload does not happen.
    if (rows.isEditing())
        rows.Post();
    LoadDocuments();
}

void TUserDocsFrm::btnTransmitClick()
{
    // With a subject given, empty remarks become a single space, both in the upload and in the new
    // row. Without a subject the box is left untouched.
    if (!m_header->text().isEmpty() && m_remarks->text().isEmpty())
        m_remarks->setText(u" "_s);
    TBusyCursor busy;
    TUserFileUpload upload = AccountFileUpload(m_data.WebPassword(), m_fileName->text());
    upload.subject = m_header->text();
    upload.remarks = m_remarks->text();
    upload.publish = m_cbPublish->isChecked();
    // Refused before any call without a subject (1732) or a file (1733).
    const TUploadedFile stored = UploadUserFile(upload);

    TTvADODataSet& rows = Qry1();
    // The user's unfinished edit is settled before the guard exists. Under Tag -1 beforePost would
    // pass it without the base's checks.
    rows.CheckBrowseMode();
    {
        const TOwnRows own(rows);
        rows.Append();
        rows.FieldByName(u"UserCode"_s).setValue(userCode());
        // The serial and file name are those the service returned, not the local path: later
        // edits, deletes and opening go by them.
        rows.FieldByName(u"UserSerial"_s).setValue(stored.serial);
        rows.FieldByName(u"Subject"_s).setValue(upload.subject);
        rows.FieldByName(u"ADate"_s).setValue(QDateTime(upload.today, QTime(0, 0)));
        rows.FieldByName(u"Remarks"_s).setValue(upload.remarks);
        rows.FieldByName(u"FileName"_s).setValue(stored.fileName);
        rows.FieldByName(u"Publish"_s).setValue(upload.publish);
        rows.FieldByName(u"FileSize"_s).setValue(stored.kilobytes);
        rows.Post();
    }
    // Reached only when the upload and the Post succeeded; after an error the typed values stay
    // for another try.
    m_header->clear();
    m_remarks->clear();
    m_fileName->clear();
}
