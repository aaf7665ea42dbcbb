// The user finds the next or previous row of a grid whose column equals a typed value.
#pragma once

#include "../db/dataset.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSearchFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TSearchFrm(QWidget* parent = nullptr);
    ~TSearchFrm() override;

    // The shared instance, made on first use and hidden, not freed, when closed.
    static TSearchFrm& instance();

    // The data set and field to search; the previous hit is forgotten.
    void setSearch(TDataSet& dataSet, const QString& fieldName);
    // Modal until Exit; each Search/Next press searches again.
    int ShowModal();

    QLabel* lblSearch() const { return m_lblSearch; }
    QLineEdit* edtsearch() const { return m_edtsearch; }
    QGroupBox* rgDirection() const { return m_rgDirection; }
    QGroupBox* rgLocation() const { return m_rgLocation; }
    QPushButton* btnSearch() const { return m_btnSearch; }
    QPushButton* btnExit() const { return m_btnExit; }

    void btnSearchClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the recordset under the data set stands after a find that found nothing: before
    // the first row or after the last, until the data set moves.
    enum class Edge { None, Begin, End };

    void search(bool forward);
    void moveTo(int viewIndex);
    int viewIndexOf(TBookmark bookmark) const;

    QLabel* m_lblSearch;
    QLineEdit* m_edtsearch;
    QGroupBox* m_rgDirection;
    QButtonGroup* m_direction;
    QGroupBox* m_rgLocation;
    QButtonGroup* m_location;
    QPushButton* m_btnSearch;
    QPushButton* m_btnExit;

    QPointer<TDataSet> m_dataSet;
    QString m_fieldName;
    TBookmark m_lastBookmark = -1;   // the last row found; -1 for none
    bool m_textChanged = false;
    Edge m_edge = Edge::None;
    QMetaObject::Connection m_moved;
};

extern TSearchFrm* SearchFrm;

// Opens the shared find dialog on an open data set and one of its fields.
void ShowSearch(TDataSet& DataSet, const QString& FieldName);
