// The name of a file to send: typed, pasted or chosen through the file dialog of its button.
#pragma once

#include <QLineEdit>

class TFilenameEdit final : public QLineEdit {
    Q_OBJECT
public:
    // `filter` as the screens give it: "Description|*.ext;*.ext2|Description|*.*".
    TFilenameEdit(const QString& filter, QWidget* parent = nullptr);

    // The file dialog, through the question seam; OK puts the chosen file in the edit.
    void chooseFile();
    // The filter in the file dialog's own form.
    QStringList nameFilters() const { return m_nameFilters; }

private:
    QStringList m_nameFilters;
};
