// A combo box over the rows of a list, as a lookup combo is: it shows one field of each row and
// holds another as its value, the key value the screens and the main window's commands set.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QVariant>

class TDataSet;

class TLookupCombo final : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant keyValue READ keyValue WRITE setKeyValue NOTIFY keyValueChanged)
public:
    explicit TLookupCombo(QWidget* parent = nullptr);

    // The list, its key field and the field shown; the items are read at every fill.
    void setListSource(TDataSet* list, const QString& keyField, const QString& listField);
    // Reads the list's rows into the items; the value stays when a row still has it.
    void fill();

    // The key of the chosen item; null when none is chosen.
    QVariant keyValue() const;
    // Chooses the item of that key, or none when no row has it.
    void setKeyValue(const QVariant& value);

Q_SIGNALS:
    // The chosen item changed, by the user or by code.
    void keyValueChanged();

private:
    QPointer<TDataSet> m_list;
    QString m_keyField;
    QString m_listField;
    bool m_filling = false;
};
