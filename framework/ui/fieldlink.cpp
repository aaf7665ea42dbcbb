/*
 * Carries a field's value both ways between a dataset and one control. The dataset's signals run
 * load, which fills the control; the control's signals run write, which starts an edit if needed
 * and sets the field. The constructor picks the signal that triggers write by the kind of control
 * and the field's type. A write can lead back to load, so m_loading and the line edit's modified
 * flag keep the two from undoing or repeating each other's work.
 */
#include "fieldlink.h"
#include "dateedit.h"
#include "textdirection.h"

#include "questions.h"
#include "../db/dataset.h"

#include <QCheckBox>
#include <QDate>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {
bool isDate(TFieldType type) { return type == ftDate || type == ftDateTime; }
} // namespace

TFieldLink::TFieldLink(QWidget& control, TDataSet& dataSet, const QString& fieldName, TFieldWrite when)
    : QObject(&control), m_control(&control), m_dataSet(&dataSet), m_fieldName(fieldName)
{
    // The type is read once, here: the field must already exist for the edit to get its mask,
    // validator or length limit. An unknown name gives ftUnknown and none of these.
    const TField* f = dataSet.FindField(fieldName);
    const TFieldType type = f ? f->dataType() : ftUnknown;
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        if (isDate(type))
            edit->setInputMask(u"99/99/9999;_"_s);
        else if (isIntegerType(type))
            edit->setValidator(new QIntValidator(edit));
        else if (isFloatType(type))
            edit->setValidator(new QDoubleValidator(edit));
        else if (f && f->size() > 0)
            edit->setMaxLength(f->size());
        FollowTextDirection(*edit);
        // A date is whole only when the edit is left; a post takes what is typed before it.
        m_writeOnLeave = isDate(type) || when == TFieldWrite::OnLeave;
        if (m_writeOnLeave) {
            connect(edit, &QLineEdit::editingFinished, this, &TFieldLink::write);
            connect(&dataSet, &TDataSet::aboutToPost, this, [this, edit] {
                // A post can come while the edit still has the focus. Text set by load is not
                // marked as modified, so a post does not write back what the user never touched.
                if (edit->isModified())
                    write();
            });
        } else
            connect(edit, &QLineEdit::textEdited, this, &TFieldLink::write);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(&control)) {
        FollowTextDirection(*memo);
        // Unlike textEdited and clicked, textChanged also fires when load fills the memo. Without
        // the m_loading test, moving to another record would write its own text back and start an
        // edit.
        connect(memo, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                write();
        });
    } else if (auto* box = qobject_cast<QCheckBox*>(&control)) {
        connect(box, &QCheckBox::clicked, this, &TFieldLink::write);
    }
    connect(&dataSet, &TDataSet::datasetReset, this, &TFieldLink::load);
    connect(&dataSet, &TDataSet::currentChanged, this, &TFieldLink::load);
    connect(&dataSet, &TDataSet::stateChanged, this, &TFieldLink::load);
    // The control shows the current record alone, so changes to other rows are passed over.
    connect(&dataSet, &TDataSet::rowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->currentIndex())
            load();
    });
    load();
}

void TFieldLink::load()
{
    if (!m_control || !m_dataSet)
        return;
    // With the dataset closed or empty, or the field not found, f is null and the control is
    // cleared: no text, box unchecked.
    const TField* f = m_dataSet->Active() && !m_dataSet->IsEmpty() ? m_dataSet->FindField(m_fieldName) : nullptr;
    const bool inserting = m_dataSet->State() == dsInsert;
    const bool hasValue = f && (inserting || !m_dataSet->IsEmpty());
    QString text;
    // A null value shows as empty text. Dates use kDateFormat, the same format write parses them
    // with.
    if (hasValue && !f->isNull())
        text = isDate(f->dataType()) ? f->asDateTime().date().toString(kDateFormat) : f->displayText();
    m_loading = true;
    if (auto* edit = qobject_cast<QLineEdit*>(m_control)) {
        // What the user is typing stays, however many changes the field's own handlers make.
        const bool typing = edit->hasFocus() && edit->isModified() && !isDate(f ? f->dataType() : ftUnknown);
        // Equal text is not set again, since setText moves the cursor and clears the undo history.
        if (edit->text() != text && !typing)
            edit->setText(text);
        // While the user is typing the flag must stay set: the aboutToPost handler finds unwritten
        // text by it.
        if (!typing)
            edit->setModified(false);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_control)) {
        // As above, equal text is left alone, because setPlainText resets the cursor and the undo
        // history.
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    } else if (auto* box = qobject_cast<QCheckBox*>(m_control)) {
        box->setChecked(hasValue && f->asBoolean());
    } else if (auto* label = qobject_cast<QLabel*>(m_control)) {
        label->setText(text);
    }
    m_loading = false;
}

// Only a browsing dataset has to be switched to editing; in any other state, such as an insert, it
// is left as it is.
void TFieldLink::startEditing()
{
    if (m_dataSet->State() == dsBrowse)
        m_dataSet->Edit();
}

void TFieldLink::write()
{
    if (m_loading || !m_control || !m_dataSet || !m_dataSet->Active())
        return;
    runGuarded([this] {
        TField& f = m_dataSet->FieldByName(m_fieldName);
        QVariant value;
        if (auto* edit = qobject_cast<QLineEdit*>(m_control)) {
            const QString text = edit->text();
            if (isDate(f.dataType())) {
                const QDate day = QDate::fromString(text, kDateFormat);
                // A date that is incomplete or does not exist, such as 31/02/2024, is invalid and
                // becomes null, which clears a field that held a date. If the field is null
                // already, the return below comes before startEditing, so passing through an empty
                // date does not open the record for editing.
                value = day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
                if (!day.isValid() && f.isNull())
                    return;   // an empty mask left as it was
            } else if (text.isEmpty() && !isTextType(f.dataType())) {
                // An emptied number becomes null, not zero; an emptied text field goes on to the
                // last branch and is stored as an empty string.
                value = QVariant();
            } else if (isFloatType(f.dataType())) {
                // "1,234.50" is stored from "1234.50".
                value = QString(text).remove(u',');   // as a display format groups thousands
            } else {
                value = text;
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(m_control)) {
            value = memo->toPlainText();
        } else if (auto* box = qobject_cast<QCheckBox*>(m_control)) {
            value = box->isChecked();
        } else {
            return;
        }
        // The control was read before this step for a reason: a change of state runs load, which
        // may put the field's old value back into the control.
        startEditing();
        f.setValue(value);
        // Written once: a post that follows does not write it again.
        if (auto* edit = qobject_cast<QLineEdit*>(m_control.data()); edit && m_writeOnLeave)
            edit->setModified(false);
    });
}

TFieldLink* bindField(QWidget& control, TDataSet& dataSet, const QString& fieldName, TFieldWrite when)
{
    return new TFieldLink(control, dataSet, fieldName, when);
}
