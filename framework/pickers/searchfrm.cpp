/*
 * Finds rows whose field equals the typed value, one hit for each press of the search button.
 * ShowSearch hands the data set and field to the one shared dialog and runs it modally; each press
 * turns the text into a criterion and walks the view up or down until a row matches. Two things
 * carry over between presses: the bookmark of the last hit, from which the next press goes on, and
 * the edge a failed search ran into. setSearch must come before the dialog is shown, because it
 * resets both.
 */
#include "searchfrm.h"

#include "../db/dberror.h"
#include "../db/filterexpression.h"
#include "../session/globals.h"
#include "../texts/langstrings.h"
#include "../ui/questions.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSearchFrm* SearchFrm = nullptr;

namespace {
// Numbers for LangText: the first is shown while nothing has been found since setSearch, the
// second once there has been a hit.
constexpr int kNoMatchText = 1534;
constexpr int kNoMoreText = 1535;

QString text(const QString& hebrew, int number)
{
    return Lang > 1 ? LangText(number) : hebrew;
}

// Each button's id is its place in items, and search() relies on it: id 0 means forward in the
// direction group and all the data in the location group. The list must not be empty, because
// button 0 is ticked at the end.
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& caption,
                      const QStringList& items, QButtonGroup*& group)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return box;
}


// "F = V", the value quoted unless the field holds numbers. A quote inside the value is
// doubled, so a name such as O'Hara is found rather than breaking the criterion.
QString criterion(const TField& field, const QString& value)
{
    // For a text field Name and the value O'Hara this gives Name = 'O''Hara'; for an integer field
    // Code and the value 12 it gives Code = 12.
    switch (field.dataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat:
        return field.fieldName() + u" = "_s + value;
    default:
        return field.fieldName() + u" = '"_s + QString(value).replace(u"'"_s, u"''"_s) + u'\'';
    }
}
} // namespace

TSearchFrm::TSearchFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_lblSearch(new QLabel(this)),
      m_edtsearch(new QLineEdit(this)), m_btnSearch(new QPushButton(this)), m_btnExit(new QPushButton(this))
{
    setObjectName(u"SearchFrm"_s);
    setLayoutDirection(IsRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(text(u"חיפוש"_s, 1536));
    m_lblSearch->setObjectName(u"lblSearch"_s);
    m_lblSearch->setText(text(u"הקלד את הערך לחיפוש"_s, 1537));
    m_edtsearch->setObjectName(u"edtsearch"_s);
    m_edtsearch->installEventFilter(this);
    m_rgDirection = radioGroup(this, u"rgDirection"_s, text(u"כוון חיפוש"_s, 1540),
                               {text(u"עולה"_s, 1538), text(u"יורד"_s, 1539)}, m_direction);
    m_rgLocation = radioGroup(this, u"rgLocation"_s, text(u"התחל חיפוש"_s, 1541),
                              {text(u"כל הנתונים"_s, 1542), text(u"רשומה נוכחית"_s, 1543)}, m_location);
    m_btnSearch->setObjectName(u"btnSearch"_s);
    m_btnSearch->setText(text(u"חפש/הבא"_s, 1544));
    m_btnSearch->setDefault(true);
    m_btnExit->setObjectName(u"btnExit"_s);
    m_btnExit->setText(text(u"צא"_s, 1545));

    auto* groups = new QHBoxLayout;
    groups->addWidget(m_rgDirection);
    groups->addWidget(m_rgLocation);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSearch);
    buttons->addWidget(m_btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSearch);
    layout->addWidget(m_edtsearch);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The size cannot be changed by the user, so it grows past 310 by 162 here when the texts of
    // the language need more room.
    setFixedSize(QSize(310, 162).expandedTo(minimumSizeHint()));

    connect(m_edtsearch, &QLineEdit::textChanged, this, [this] { m_textChanged = true; });
    connect(m_btnSearch, &QPushButton::clicked, this, [this] { runGuarded([this] { btnSearchClick(); }); });
    connect(m_btnExit, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TSearchFrm::~TSearchFrm()
{
    // Only the shared instance clears the pointer; a dialog built separately leaves it alone.
    if (SearchFrm == this)
        SearchFrm = nullptr;
}

TSearchFrm& TSearchFrm::instance()
{
    // Made without a parent, so no window deletes it along with itself.
    if (!SearchFrm)
        SearchFrm = new TSearchFrm;
    return *SearchFrm;
}

void TSearchFrm::setSearch(TDataSet& dataSet, const QString& fieldName)
{
    // Drops the links to the data set searched before. Without this, its moves would go on
    // resetting m_edge, and a second call with the same data set would connect twice.
    if (m_dataSet)
        m_dataSet->disconnect(this);
    m_dataSet = &dataSet;
    m_fieldName = fieldName;
    m_lastBookmark = -1;
    m_edge = Edge::None;
    // Moving the data set moves the recordset under it off its edge.
    connect(&dataSet, &TDataSet::currentChanged, this, [this] { m_edge = Edge::None; });
    connect(&dataSet, &TDataSet::datasetReset, this, [this] { m_edge = Edge::None; });
}

int TSearchFrm::ShowModal()
{
    return questions().execDialog(*this);
}

void TSearchFrm::reject()
{
    // QDialog sends Escape and the window's close button here, so they end with the same mrCancel
    // as the exit button.
    done(mrCancel);
}

void TSearchFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The shared dialog still holds the text of its last use; selecting it lets the user type over
    // it at once.
    m_edtsearch->setFocus();
    m_edtsearch->selectAll();
}

bool TSearchFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtsearch && event->type() == QEvent::FocusIn)
        m_edtsearch->selectAll();
    return QDialog::eventFilter(watched, event);
}

void TSearchFrm::btnSearchClick()
{
    // m_dataSet is a QPointer and turns null when the data set is deleted, in which case the press
    // does nothing.
    if (m_dataSet)
        search(m_direction->checkedId() == 0);
}

void TSearchFrm::search(bool forward)
{
    TDataSet& d = *m_dataSet;
    m_edtsearch->selectAll();
    QString value = m_edtsearch->text();
    const TField* field = &d.FieldByName(m_fieldName);
    if (field->fieldKind() == fkLookup) {
        // The shown name stands for its key: search the key field for it.
        TDataSet copy;
        // The lookup runs on a clone rather than on the lookup data set itself. If the user types
        // a name whose key is 7, value becomes 7 and the criterion is set on the key field.
        copy.Clone(*field->lookupDataSet());
        value = copy.Lookup(field->lookupResultField(), value, field->lookupKeyFields()).toString();
        field = &d.FieldByName(field->keyFields());
    }
    const QString criterionText = criterion(*field, value);

    // Goes to the row where a search in this direction begins: the first for forward, the last for
    // backward.
    const auto rewind = [&] {
        forward ? d.First() : d.Last();
        m_edge = Edge::None;
    };
    if (m_textChanged) {
        rewind();
        m_textChanged = false;
    }
    // A press in the direction that has already run out answers at once without scanning again.
    // The opposite direction passes this test.
    const Edge end = forward ? Edge::End : Edge::Begin;
    if (d.IsEmpty() || m_edge == end) {
        ShowMessage(LangText(kNoMatchText));
        return;
    }
    const int step = forward ? 1 : -1;
    int from;
    if (m_lastBookmark < 0) {
        if (m_location->checkedId() == 0)
            rewind();
        // An edge still set here is the opposite one, since the same one has returned above. In a
        // view of 10 rows, a failed forward search followed by a backward press starts at index 9.
        from = m_edge == Edge::None ? d.currentIndex() : (forward ? 0 : d.RecordCount() - 1);
    } else {
        // Starts one row beyond the last hit, so that the same row is not found again. After a hit
        // on the last of 10 rows, from is 10 and the loop below does not run at all.
        from = viewIndexOf(m_lastBookmark) + step;
    }

    FilterExpression test = FilterExpression::parse(criterionText);
    const TDataSetRowSource rows(d);
    test.bind(rows);
    int found = -1;
    for (int i = from; found < 0 && i >= 0 && i < d.RecordCount(); i += step)
        if (test.matches(rows, d.storeRowAt(i)))
            found = i;
    // m_lastBookmark is kept, so a press in the other direction goes on from the last hit.
    if (found < 0) {
        m_edge = end;
        ShowMessage(LangText(m_lastBookmark < 0 ? kNoMatchText : kNoMoreText));
        return;
    }
    // found counts from 0 and record numbers from 1.
    d.setRecNo(found + 1);
    m_edge = Edge::None;
    // Remembered as a bookmark and not as an index, so the hit can be traced again when its place
    // in the view has changed.
    m_lastBookmark = d.GetBookmark();
}

int TSearchFrm::viewIndexOf(TBookmark bookmark) const
{
    // Walks the view from its start, since a bookmark is the number of a stored row and not a
    // place in the view. A row that has left the view ends the search with an error, as there is
    // no place to go on from.
    for (int i = 0; i < m_dataSet->RecordCount(); ++i)
        if (m_dataSet->storeRowAt(i) == bookmark)
            return i;
    throw TDbError(u"The last row found is no longer in the data set"_s);
}

void ShowSearch(TDataSet& DataSet, const QString& FieldName)
{
    TSearchFrm& frm = TSearchFrm::instance();
    // Only the position is forgotten between uses; the typed text, the direction and the starting
    // point stay as the user left them.
    frm.setSearch(DataSet, FieldName);
    frm.ShowModal();
}
