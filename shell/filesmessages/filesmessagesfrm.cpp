/*
 * Lists the files published by one marketer under one message type, read-only, and opens the
 * chosen one by its address. The choice runs downwards: the marketer in the combo box decides the
 * type tabs, and the marketer, the current tab and the user code are the parameters of the file
 * list. m_typeCodes runs parallel to the tabs and turns a tab's index into its type code. While
 * code fills the combo box or the tabs, m_filling keeps their change signals from starting
 * queries; the filling method then calls the next step itself where one is due.
 */
#include "filesmessagesfrm.h"
#include "framework/ui/textdirection.h"

#include "framework/data/dm.h"
#include "framework/db/dberror.h"
#include "framework/db/datasetmodel.h"
#include "framework/forms/screenregistry.h"
#include "framework/session/globals.h"
#include "framework/session/mainfrmbase.h"
#include "framework/texts/langstrings.h"
#include "framework/ui/dbnavigator.h"
#include "framework/ui/opener.h"
#include "framework/ui/questions.h"
#include "framework/utils/commalist.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// Set on the list's insert, edit and delete events, so the dataset itself refuses a change,
// whichever control asks for it.
void refuseSilently(TDataSet&)
{
    Abort();
}

// Rows the user has not read yet stand out: silver, bold and blue.
class UnreadRowsDelegate final : public TDataItemDelegate {
public:
    UnreadRowsDelegate(TDataSetModel& model, QObject* parent) : TDataItemDelegate(parent), m_model(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills in the option first; the colours and fonts below then override what it
        // set.
        TDataItemDelegate::initStyleOption(option, index);
        const int column = index.column();
        // The name is drawn like a link, because its cell is the one that opens the file.
        if (m_model.fieldAt(column) && m_model.fieldAt(column)->fieldName() == u"Name"_s) {
            option->font.setUnderline(true);
            option->palette.setColor(QPalette::Text, Qt::blue);
        }
        TDataSet* rows = m_model.dataSet();
        TField* flag = rows ? rows->FindField(u"Flag"_s) : nullptr;
        // Without a Flag field, or for a row that is not loaded, there is nothing to judge by and
        // the plain look stays.
        if (!flag || index.row() >= rows->loadedCount())
            return;
        // Flag 0 marks an unread row. A missing value also converts to 0 and so shows as unread.
        // The value is read by row, since painting must not move the current record.
        if (flag->valueAtRow(rows->storeRowAt(index.row())).toInt() == 0) {
            option->backgroundBrush = QColor(192, 192, 192);
            option->font.setBold(true);
            option->palette.setColor(QPalette::Text, Qt::blue);
        }
    }

private:
    TDataSetModel& m_model;
};
} // namespace

// Builds the queries and controls. The marketer and type parameters are 0 here only to declare
// them: openFiles() and cmbMarketersChange() set the real values before they open anything.
TFilesMessagesFrm::TFilesMessagesFrm(TTvADOConnection& connection, const QString& marketersList, QWidget* parent)
    : TTvBasicGridFrm(connection, u"FilesMessagesFrm"_s, parent), m_marketersList(marketersList),
      m_messagesTypesQry(std::make_unique<TTvADODataSet>(this))
{
    setWindowTitle(u"מידע"_s);
    setListProcedure(u"SP1012s_Files;1"_s);
    Qry1().addParam(u"@PMarketerCode"_s, ftInteger, pdInput, 0);
    Qry1().addParam(u"@PMasterSerial"_s, ftInteger, pdInput, 0);
    Qry1().addParam(u"@PUserCode"_s, ftInteger, pdInput, MainFrm ? MainFrm->UserCode : 0);
    Qry1().BeforeInsert = refuseSilently;
    Qry1().BeforeEdit = refuseSilently;
    Qry1().BeforeDelete = refuseSilently;
    setExtOptions({.noInsert = true, .noDelete = true});
    addColumn(u"Code"_s, 1780).readOnly();
    addColumn(u"Name"_s, 1781).readOnly();
    addColumn(u"ADate"_s, 1782).readOnly();
    addColumn(u"WriterName"_s, 1783).readOnly();

    m_messagesTypesQry->setObjectName(u"MessagesTypesQry"_s);
    m_messagesTypesQry->CommandText = u"SP1012s_FilesMessagesTypes;1"_s;
    m_messagesTypesQry->addParam(u"@PMarketerCode"_s, ftInteger, pdInput, 0);
    m_messagesTypesQry->addParam(u"@PLang"_s, ftInteger, pdInput, Lang);

    auto* bar = new QWidget(this);
    bar->setObjectName(u"Panel2"_s);
    auto* row = new QHBoxLayout(bar);
    m_lblMarketer = new QLabel(u"משווק"_s, bar);
    m_lblMarketer->setObjectName(u"Label1"_s);
    m_cmbMarketers = new QComboBox(bar);
    m_cmbMarketers->setObjectName(u"cmbMarketers"_s);
    m_cmbMarketers->setMaxVisibleItems(8);
    m_cmbMarketers->setMinimumWidth(180);
    row->addWidget(m_lblMarketer);
    row->addSpacing(15);
    row->addWidget(m_cmbMarketers);
    row->addStretch();
    m_pagesTab = new QTabBar(this);
    m_pagesTab->setObjectName(u"PagesTab"_s);
    // Only a box layout can take widgets at a position: the marketer bar goes in at 1 and the tabs
    // at 2, directly below it.
    if (auto* root = qobject_cast<QBoxLayout*>(layout())) {
        root->insertWidget(1, bar);
        root->insertWidget(2, m_pagesTab);
    }

    dbGrid1()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the grid is made its parent and frees it.
    dbGrid1()->setItemDelegate(new UnreadRowsDelegate(*gridModel(), dbGrid1()));
    for (auto b : {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                   TDBNavigator::nbCancel, TDBNavigator::nbRefresh})
        if (QToolButton* button = Nav1()->button(b))
            button->hide();

    // Emitted for changes made by code as well as by the user; m_filling tells them apart.
    connect(m_cmbMarketers, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runGuarded([this] { cmbMarketersChange(); });
    });
    connect(m_pagesTab, &QTabBar::currentChanged, this, [this] {
        if (!m_filling)
            runGuarded([this] { PagesTabChange(); });
    });
}

TFilesMessagesFrm::~TFilesMessagesFrm()
{
    Qry1().Close();
}

void TFilesMessagesFrm::FormCreate()
{
    // The base opens the list; it stays closed until a marketer and a type are chosen.
    TTvBasicGridFrm::FormCreate();
    // Language 1 keeps the Hebrew captions set in the constructor.
    if (Lang > 1) {
        m_lblMarketer->setText(LangText(1784));
        setWindowTitle(LangText(1785));
    }
    if (!IsRightToLeft)
        m_cmbMarketers->parentWidget()->setLayoutDirection(Qt::LeftToRight);
    reopenMarketers();

    // The first of these codes found in the user's list wins, in this order and not the list's:
    // with 100 and 104 in the list, 102 is missing and 104 is chosen.
    int chosen = -1;
    for (const int code : {102, 104, 100})
        if (IsInCommaList(QString::number(code), m_marketersList)) {
            chosen = code;
            break;
        }
    // With none of the three codes the first marketer is taken, or none if the box is empty. A
    // chosen code that the box lacks gives -1 as well, and then the list is closed.
    int index = chosen < 0 ? (m_cmbMarketers->count() > 0 ? 0 : -1) : m_cmbMarketers->findData(chosen);
    m_filling = true;
    m_cmbMarketers->setCurrentIndex(index);
    m_filling = false;
    // Called outright because the index may already have been right, in which case no signal would
    // come even without m_filling.
    cmbMarketersChange();
}

void TFilesMessagesFrm::reopenMarketers()
{
    // The data module's list of the user's marketers, which the other screens read too.
    if (!Data)
        throw TDbError(u"The marketers list needs the data module"_s);
    TTvADODataSet& marketers = *Data->GrowerMarketersQry;
    // Taken before the box is cleared, so that the user's choice can be found again by its code;
    // its position may have changed.
    const int was = chosenMarketer();
    marketers.Close();
    marketers.Open();
    m_filling = true;
    m_cmbMarketers->clear();
    // The code travels as the item's data, where chosenMarketer() reads it.
    for (marketers.First(); !marketers.Eof(); marketers.Next())
        m_cmbMarketers->addItem(marketers.FieldByName(u"Name"_s).asString(),
                                marketers.FieldByName(u"Code"_s).asInteger());
    // A marketer no longer in the list leaves the box without a selection.
    if (was > 0)
        m_cmbMarketers->setCurrentIndex(m_cmbMarketers->findData(was));
    m_filling = false;
}

// 0 stands for no marketer; reopenMarketers() relies on that when it tests for a choice to
// restore.
int TFilesMessagesFrm::chosenMarketer() const
{
    return m_cmbMarketers->currentIndex() < 0 ? 0 : m_cmbMarketers->currentData().toInt();
}

void TFilesMessagesFrm::cmbMarketersChange()
{
    if (m_cmbMarketers->currentIndex() < 0) {
        Qry1().Close();
        return;
    }
    m_messagesTypesQry->Close();
    m_messagesTypesQry->ParamByName(u"@PMarketerCode"_s).setValue(chosenMarketer());
    m_messagesTypesQry->ParamByName(u"@PLang"_s).setValue(Lang);
    m_messagesTypesQry->setConnection(&connection());
    m_messagesTypesQry->Open();
    // The connection is attached just for the opening. The loop below reads the rows after the
    // detach.
    m_messagesTypesQry->setConnection(nullptr);

    // The first tab added becomes current at once, before its code is in m_typeCodes. Without the
    // flag that signal would reach openFiles() with the two out of step.
    m_filling = true;
    while (m_pagesTab->count() > 0)
        m_pagesTab->removeTab(0);
    m_typeCodes.clear();
    // Each tab and its code are added together, so that index i means the same type in both.
    for (m_messagesTypesQry->First(); !m_messagesTypesQry->Eof(); m_messagesTypesQry->Next()) {
        m_pagesTab->addTab(m_messagesTypesQry->FieldByName(u"Name"_s).asString());
        m_typeCodes << m_messagesTypesQry->FieldByName(u"Code"_s).asInteger();
    }
    m_filling = false;
    // A marketer without types must not leave the previous marketer's files on the screen.
    if (m_typeCodes.isEmpty()) {
        Qry1().Close();
        return;
    }
    m_pagesTab->setCurrentIndex(0);
    // The first tab is already current from the filling, so no change signal can be counted on to
    // open its files.
    openFiles();
}

void TFilesMessagesFrm::PagesTabChange()
{
    openFiles();
}

void TFilesMessagesFrm::openFiles()
{
    const int tab = m_pagesTab->currentIndex();
    // No tab, or one without a code: the list stays as it is.
    if (tab < 0 || tab >= m_typeCodes.size())
        return;
    Qry1().Close();
    Qry1().ParamByName(u"@PMarketerCode"_s).setValue(chosenMarketer());
    Qry1().ParamByName(u"@PMasterSerial"_s).setValue(m_typeCodes[tab]);
    Qry1().ParamByName(u"@PUserCode"_s).setValue(MainFrm ? MainFrm->UserCode : 0);
    // The base class is named on purpose: this class's own btnRetryClick() would read the
    // marketers again on each change of tab.
    TTvBasicGridFrm::btnRetryClick();   // opens the rows and lays the columns over them
}

// Opens the files again with the parameters openFiles() last set, then refreshes the marketers
// while keeping the one chosen. The type tabs are not read again.
void TFilesMessagesFrm::btnRetryClick()
{
    TTvBasicGridFrm::btnRetryClick();
    reopenMarketers();
}

void TFilesMessagesFrm::dbGrid1EditButtonClick()
{
    TTvBasicGridFrm::dbGrid1EditButtonClick();
    const QModelIndex at = dbGrid1()->currentIndex();
    TField* column = gridModel()->fieldAt(at.column());
    // Only the Name column opens a file, and only when the open list has a row to take it from.
    if (!column || column->fieldName() != u"Name"_s || !Qry1().Active() || Qry1().RecordCount() == 0)
        return;
    // The file is found by its FileName field, not by the Name shown in the cell. A blank one
    // opens nothing.
    const QString file = Qry1().FieldByName(u"FileName"_s).asString().trimmed();
    if (!file.isEmpty())
        OpenFile(file);
}

QUrl TFilesMessagesFrm::fileAddress(const QString& FileName)
{
    // The folder beside the report pages; the name is one path segment, so a server-supplied
    // name cannot lead elsewhere.
    const QUrl reports(ReportsURL);
    // The ".." steps out of the reports folder, so the end slash of ReportsURL counts: from
    // /app/reports/ the result is /app/UsersFiles/, but from /app/reports it would be
    // /UsersFiles/. Encoding turns "a b/c.pdf" into "a%20b%2Fc.pdf", one segment.
    return reports.resolved(QUrl(u"../UsersFiles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(FileName)),
                                 QUrl::StrictMode));
}

void TFilesMessagesFrm::OpenFile(const QString& FileName)
{
    const QUrl url = fileAddress(FileName);
    // With no ReportsURL to resolve against, the address stays relative and nothing is opened.
    if (url.isValid() && !url.isRelative())
        opener().openUrl(url);
}

void registerFilesMessagesScreen(ScreenRegistry& registry)
{
    registry.registerScreen(u"TFilesMessagesFrm"_s, [](TTvADOConnection& connection, QWidget* parent) -> QWidget* {
        // Runs each time the screen is made, so the list is the one in the profile at that moment.
        // With the profile closed the list is empty.
        const QString list = Data && Data->UserInfoQry->Active()
                                 ? Data->UserInfoQry->FieldByName(u"MarketersList"_s).asString()
                                 : QString();
        auto* frm = new TFilesMessagesFrm(connection, list, parent);
        frm->setAttribute(Qt::WA_DeleteOnClose);
        return frm;
    });
}
