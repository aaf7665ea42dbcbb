// A field of a dataset: a data column, a calculated value or a lookup into another dataset.
// It reads and writes the dataset's current record.
#pragma once

#include "dbtypes.h"

#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

class TField {
public:
    TField(TDataSet& dataSet, const QString& name, TFieldType type, int size, TFieldKind kind);

    TDataSet& dataSet() const { return *m_dataSet; }
    const QString& fieldName() const { return m_name; }
    TFieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    TFieldKind fieldKind() const { return m_kind; }
    int index() const { return m_index; }

    bool required() const { return m_required; }
    TField& setRequired(bool on = true) { m_required = on; return *this; }
    bool readOnly() const { return m_readOnly; }
    TField& setReadOnly(bool on = true) { m_readOnly = on; return *this; }
    bool visible() const { return m_visible; }
    TField& setVisible(bool on) { m_visible = on; return *this; }
    // A calculated field the user may type into while the record is edited: its OnChange sees
    // the typed value and writes the data it stands for; the next calculation shows the result.
    bool editableCalculated() const { return m_editableCalculated; }
    TField& setEditableCalculated(bool on = true) { m_editableCalculated = on; return *this; }
    // The caption of the field; its name when none was given.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    // A title of its own, not the field's name standing in for one.
    bool hasDisplayLabel() const { return !m_displayLabel.trimmed().isEmpty(); }
    TField& setDisplayLabel(const QString& label) { m_displayLabel = label; return *this; }
    QString displayName() const { return displayLabel(); }
    // The number of the field's title text in the string table (0: no translation).
    int tag() const { return m_tag; }
    TField& setTag(int tag) { m_tag = tag; return *this; }

    // Lookup fields: KeyFields of this dataset matched to LookupKeyFields of LookupDataSet,
    // showing its LookupResultField. Several key fields are separated by ";".
    TDataSet* lookupDataSet() const { return m_lookupDataSet; }
    const QString& keyFields() const { return m_keyFields; }
    const QString& lookupKeyFields() const { return m_lookupKeyFields; }
    const QString& lookupResultField() const { return m_lookupResultField; }
    void setLookup(TDataSet* lookupDataSet, const QString& keyFields,
                   const QString& lookupKeyFields, const QString& lookupResultField);

    QVariant value() const;
    // A row being edited: the value it had when the edit began; otherwise the value.
    QVariant oldValue() const;
    void setValue(const QVariant& value);
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;

    // How a grid shows the value: a FormatFloat pattern for numbers ("###,##0.##"), a QDateTime
    // format for dates and times ("dd/MM/yyyy", "HH:mm"); empty for the default text.
    const QString& displayFormat() const { return m_displayFormat; }
    TField& setDisplayFormat(const QString& format) { m_displayFormat = format; return *this; }
    // Where a grid puts the value in its cell; none: numbers at the trailing edge, the rest at
    // the leading one.
    Qt::Alignment alignment() const { return m_alignment; }
    TField& setAlignment(Qt::Alignment alignment) { m_alignment = alignment; return *this; }
    // The input mask a grid's cell editor types through, in QLineEdit's syntax ("99/99/9999;_").
    const QString& editMask() const { return m_editMask; }
    TField& setEditMask(const QString& mask) { m_editMask = mask; return *this; }

    // The text a grid shows: by the display format, else dates as dd/MM/yyyy (with the time
    // when it has one).
    QString displayText() const;
    QString formatValue(const QVariant& value) const;
    static QString displayTextOf(const QVariant& value, TFieldType type);

    // The value of this field in a given stored row, without moving the cursor.
    QVariant valueAtRow(int storeRow) const;

    // Handlers: OnValidate sees the new value before it is written (throw to refuse it);
    // OnChange runs after the value was written.
    std::function<void(TField&, const QVariant& newValue)> OnValidate;
    std::function<void(TField&)> OnChange;

    // Set by whatever edits this field (a binder, a grid), so a check can put the cursor there.
    std::function<void()> focusHandler;
    void FocusControl() const { if (focusHandler) focusHandler(); }

private:
    friend class TDataSet;
    TDataSet* m_dataSet;
    QString m_name;
    TFieldType m_type;
    int m_size;
    TFieldKind m_kind;
    int m_index = -1;
    int m_column = -1;       // the store column of a data or calculated field
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_editableCalculated = false;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editMask;
    Qt::Alignment m_alignment;
    int m_tag = 0;
    TDataSet* m_lookupDataSet = nullptr;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
};
