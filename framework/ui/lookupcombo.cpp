/*
 * Fills a combo box from a dataset's rows and speaks of the choice by its key, not its index.
 * setListSource only notes where to read, so fill must follow it, and again whenever the rows have
 * changed.
 */
#include "lookupcombo.h"

#include "../db/dataset.h"


TLookupCombo::TLookupCombo(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Q_EMIT keyValueChanged();
    });
}

void TLookupCombo::setListSource(TDataSet* list, const QString& keyField, const QString& listField)
{
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
}

void TLookupCombo::fill()
{
    // The key must be taken before clear, which drops the items holding it.
    const QVariant kept = keyValue();
    // Clearing and adding items moves the current index; the flag holds those signals back, and
    // one goes out at the end if the key really changed.
    m_filling = true;
    clear();
    if (m_list && m_list->Active()) {
        const TField& key = m_list->FieldByName(m_keyField);
        const TField& shown = m_list->FieldByName(m_listField);
        // Read by stored row: the list's cursor, and whatever follows it, stays where it is.
        for (int i = 0; i < m_list->RecordCount(); ++i) {
            const int row = m_list->storeRowAt(i);
            addItem(shown.valueAtRow(row).toString(), key.valueAtRow(row));
        }
    }
    setCurrentIndex(kept.isNull() ? -1 : findData(kept));
    m_filling = false;
    if (keyValue() != kept)
        Q_EMIT keyValueChanged();
}

QVariant TLookupCombo::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : currentData();
}

void TLookupCombo::setKeyValue(const QVariant& value)
{
    setCurrentIndex(value.isNull() ? -1 : findData(value));
}
