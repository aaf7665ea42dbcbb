// Ties an edit control to a field of a dataset, as a data-aware control does: it shows the
// current record's value and writes what the user types back into the field.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TDataSet;

// When a one-line edit writes what is typed: at each key, or once the user leaves it (or the
// record is posted first), for a field whose change handlers must see the whole value.
enum class TFieldWrite { WhileTyping, OnLeave };

class TFieldLink final : public QObject {
    Q_OBJECT
public:
    // A one-line edit, a memo, a check box or a label (shown only); dates read and show as
    // dd/MM/yyyy, and are written on leaving. The link lives as long as its control.
    TFieldLink(QWidget& control, TDataSet& dataSet, const QString& fieldName,
               TFieldWrite when = TFieldWrite::WhileTyping);

    const QString& fieldName() const { return m_fieldName; }
    // Shows the field's value of the current record.
    void load();

private:
    void write();
    void startEditing();

    QPointer<QWidget> m_control;
    QPointer<TDataSet> m_dataSet;
    QString m_fieldName;
    bool m_writeOnLeave = false;   // a one-line edit that writes once it is left
    bool m_loading = false;
};

// Makes the link; the control owns it.
TFieldLink* bindField(QWidget& control, TDataSet& dataSet, const QString& fieldName,
                      TFieldWrite when = TFieldWrite::WhileTyping);
