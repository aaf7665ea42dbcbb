/*
 * Shows the user's messages from marketers in a read-only grid, with the current one's text in a
 * memo bound to the same rows. The constructor declares the list procedure, its fields and the
 * columns. FormCreate and btnRetryClick set the user and language parameters, then leave the
 * reading to the base form. A click in the header or serial column reaches dbGrid1EditButtonClick,
 * which may open the attached file, mark the message by a stored procedure and read the list
 * again. The grid never writes a row itself, so a changed read mark shows only after that second
 * reading.
 */
#include "marketermessagesfrm.h"

#include "shell/filesmessages/filesmessagesfrm.h"

#include "framework/db/datasetmodel.h"
#include "framework/db/dberror.h"
#include "framework/forms/formhelpers.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/fieldlink.h"
#include "framework/ui/opener.h"
#include "framework/ui/textdirection.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormHelpers;

TMarketerMessagesFrm* MarketerMessagesFrm = nullptr;

namespace {
// The grid's cells as the screen's cell parameters give them.
class MessageCells final : public TDataItemDelegate {
public:
    // Holds the screen by reference. This works because the delegate's parent is the screen's own
    // grid, so the two go together.
    MessageCells(const TMarketerMessagesFrm& screen, QObject* parent) : TDataItemDelegate(parent), m_screen(screen) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        TDataItemDelegate::initStyleOption(option, index);
        // The cast is unchecked: the grid must show a TDataSetModel directly, and a proxy model in
        // between would break it.
        const auto* model = static_cast<const TDataSetModel*>(index.model());
        const TDataSet* rows = model->dataSet();
        const TField* field = model->fieldAt(index.column());
        // Without a dataset or a field, or for a row past the loaded ones, the cell keeps its
        // ordinary look and no value is asked for.
        if (!rows || !field || index.row() >= rows->loadedCount())
            return;
        // Starts from the palette's own colour, so a cell the screen leaves alone is written back
        // unchanged.
        QColor text = option->palette.color(QPalette::Text);
        m_screen.dbGrid1GetCellParams(*field, rows->storeRowAt(index.row()), option->font, text);
        option->palette.setColor(QPalette::Text, text);
    }

private:
    const TMarketerMessagesFrm& m_screen;
};
} // namespace

TMarketerMessagesFrm::TMarketerMessagesFrm(TTvADOConnection& connection, QWidget* parent)
    : TTvBasicGridFrm(connection, u"MarketerMessagesFrm"_s, parent)
{
    MarketerMessagesFrm = this;
    DestroyOnClose = true;
    setWindowTitle(language() > 1 ? LangText(2237) : u"מסרים למגדלים"_s);
    resize(980, 600);
    setListProcedure(u"X221s_MarketerMessagesUserA;1"_s);
    setExtOptions({.noInsert = true, .noDelete = true});
    TTvADODataSet& rows = Qry1();
    // Every field below is read-only. The read mark changes through the procedure in
    // MarkMessageRead, not through an edit of these rows.
    rows.setLockType(ltBatchOptimistic);
    rows.addParam(u"@Puser"_s, ftInteger, pdInput, userCode());
    rows.addParam(u"@Lang"_s, ftInteger, pdInput, language());
    rows.addField(u"MarketerSerial"_s, ftInteger).setRequired().setReadOnly();
    rows.addField(u"MarketerCode"_s, ftInteger).setRequired().setReadOnly();
    rows.addField(u"LuMarketer"_s, ftWideString, 100).setReadOnly();
    rows.addField(u"ADate"_s, ftDateTime).setRequired().setReadOnly();
    rows.addField(u"ATime"_s, ftDateTime).setRequired().setReadOnly();
    rows.addField(u"WriterName"_s, ftWideString, 100).setReadOnly();
    rows.addField(u"Header"_s, ftWideString, 200).setRequired().setReadOnly();
    rows.addField(u"FileName"_s, ftWideString, 250).setReadOnly();
    rows.addField(u"MessageExcepted"_s, ftBoolean).setReadOnly();
    rows.addField(u"Message"_s, ftWideMemo).setReadOnly();
    // The marketers write the messages: no row is made here.
    rows.OnNewRecord = [](TDataSet&) { Abort(); };

    addColumn(u"LuMarketer"_s, 2230).width(110);
    addColumn(u"MarketerSerial"_s, 2231).width(80).link();
    addColumn(u"ADate"_s, 2232).width(85);
    addColumn(u"ATime"_s, 2233).width(55).time();
    addColumn(u"WriterName"_s, 2234).width(140);
    addColumn(u"Header"_s, 2235).width(330);
    addColumn(u"MessageExcepted"_s, 2236).width(60);
    dbGrid1()->setItemDelegate(new MessageCells(*this, dbGrid1()));
    dbGrid1()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                   TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        Nav1()->button(b)->hide();

    // The current message's text under the list.
    m_dbMemo1 = new QPlainTextEdit(this);
    // The memo is bound to Message of the same dataset as the grid, so it needs no handler of its
    // own to follow the current row.
    m_dbMemo1->setObjectName(u"DBMemo1"_s);
    m_dbMemo1->setReadOnly(true);
    m_dbMemo1->setFixedHeight(150);
    FollowTextDirection(*m_dbMemo1);
    bindField(*m_dbMemo1, rows, u"Message"_s);
    if (auto* page = qobject_cast<QVBoxLayout*>(findChild<QWidget*>(u"Page1"_s)->layout()))
        page->addWidget(m_dbMemo1);
}

TMarketerMessagesFrm::~TMarketerMessagesFrm()
{
    // Clears the global only while it still points here, so closing an older screen doesn't wipe
    // out the pointer to a newer one.
    if (MarketerMessagesFrm == this)
        MarketerMessagesFrm = nullptr;
}

void TMarketerMessagesFrm::FormCreate()
{
    // Set before the base call because that call already runs the list procedure with whatever the
    // parameters hold.
    Qry1().ParamByName(u"@Puser"_s).setValue(userCode());
    Qry1().ParamByName(u"@Lang"_s).setValue(language());
    TTvBasicGridFrm::FormCreate();   // reads the messages
    const int statusTexts[] = {2250, 2251};
    for (int i = 0; i < 2; ++i) {
        // The panels are numbered from 1: i = 0 puts text 2250 in StatusPanel1, i = 1 puts 2251 in
        // StatusPanel2. The minimum width then keeps the whole text visible.
        if (auto* panel = findChild<QLabel*>(u"StatusPanel%1"_s.arg(i + 1))) {
            panel->setText(LangText(statusTexts[i]));
            panel->setMinimumWidth(panel->sizeHint().width());
        }
    }
}

void TMarketerMessagesFrm::FormClose(TCloseAction& action)
{
    TTvBasicGridFrm::FormClose(action);
    // Set after the base handler so that freeing the form is the final choice.
    action = caFree;
}

void TMarketerMessagesFrm::ReloadMessages()
{
    // Making the screen already reads the list, so the two branches are alternatives; running both
    // would read it twice.
    if (!created())
        ensureCreated();
    else
        btnRetryClick();
}

void TMarketerMessagesFrm::btnRetryClick()
{
    Qry1().ParamByName(u"@Puser"_s).setValue(userCode());
    Qry1().ParamByName(u"@Lang"_s).setValue(language());
    TTvBasicGridFrm::btnRetryClick();
}

void TMarketerMessagesFrm::dbGrid1GetCellParams(const TField& field, int storeRow, QFont& font, QColor& text) const
{
    if (field.fieldName() != u"Header"_s)
        return;
    // Reads the value at the painted row and not at the current one, so painting doesn't depend on
    // where the dataset stands or move it.
    const bool withFile = !field.dataSet().FieldByName(u"FileName"_s).valueAtRow(storeRow).toString().isEmpty();
    font.setUnderline(withFile);
    if (withFile)
        text = Qt::blue;
}

void TMarketerMessagesFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    TTvADODataSet& rows = Qry1();
    const TField* f = gridModel()->fieldAt(dbGrid1()->currentIndex().column());
    // The grid can be clicked with no list open or no rows in it; the field reads below need a
    // current row.
    if (!f || !rows.Active() || rows.IsEmpty())
        return;
    if (f->fieldName() == u"Header"_s) {
        const QString file = rows.FieldByName(u"FileName"_s).asString().trimmed();
        if (!file.isEmpty())
            OpenMessageFile(file);
        // A header click on a message already read only opens its file, with no second marking or
        // reload. The serial column marks in either case.
        if (!rows.FieldByName(u"MessageExcepted"_s).asBoolean())
            markAndReload();
    } else if (f->fieldName() == u"MarketerSerial"_s) {
        markAndReload();
    }
}

QUrl TMarketerMessagesFrm::messageFileAddress(const QString& FileName)
{
    // The files screen's folder; only a web address is handed to the browser, so a site setting
    // that names a file or a program never runs it.
    const QUrl address = TFilesMessagesFrm::fileAddress(FileName);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !address.host().isEmpty()
               ? address : QUrl();
}

void TMarketerMessagesFrm::OpenMessageFile(const QString& FileName)
{
    // An address that was turned down opens nothing and raises no error, so the click handler
    // still goes on to mark the message.
    if (const QUrl address = messageFileAddress(FileName); !address.isEmpty())
        opener().openUrl(address);
}

// Works on the dataset's current row, so the caller makes sure there is one. The marketer's code
// and the serial together name the message.
void TMarketerMessagesFrm::MarkMessageRead()
{
    TTvADODataSet& rows = Qry1();
    TTvADOStoredProc proc(connection(), u"WS1200_MarketerMessageMarkAsRead;1"_s);
    proc.addParam(u"@PMarketerCode"_s, ftInteger, pdInput, rows.FieldByName(u"MarketerCode"_s).value());
    proc.addParam(u"@PMarketerSerial"_s, ftInteger, pdInput, rows.FieldByName(u"MarketerSerial"_s).value());
    proc.addParam(u"@PUser"_s, ftInteger, pdInput, userCode());
    proc.ExecProc();
}

void TMarketerMessagesFrm::markAndReload()
{
    TTvADODataSet& rows = Qry1();
    // The key and the column are taken before the reload, which replaces the rows and may change
    // their order.
    const QVariantList message{rows.FieldByName(u"MarketerCode"_s).value(), rows.FieldByName(u"MarketerSerial"_s).value()};
    const int column = dbGrid1()->currentIndex().column();
    MarkMessageRead();
    btnRetryClick();
    // A message no longer in the list isn't found, and the current cell then stays where the
    // reload left it.
    if (rows.Locate(u"MarketerCode;MarketerSerial"_s, message))
        dbGrid1()->setCurrentIndex(gridModel()->index(rows.currentIndex(), column));
}
