/*
 * Offers a line edit for a file path with a browse button inside it; the button's dialog uses name
 * filters converted once, at construction, from the screens' bar-separated form.
 */
#include "filenameedit.h"

#include "framework/texts/langstrings.h"
#include "framework/ui/questions.h"

#include <QAction>
#include <QFileDialog>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {
QStringList toNameFilters(const QString& filter)
{
    // Parts are taken in pairs: "Map files|*.kmz;*.kml" becomes "Map files (*.kmz *.kml)". A last
    // description without masks is dropped, as the loop needs i + 1 to exist.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + u" ("_s + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters;
}
} // namespace

TFilenameEdit::TFilenameEdit(const QString& filter, QWidget* parent)
    : QLineEdit(parent), m_nameFilters(toNameFilters(filter))
{
    setMaxLength(255);
    // A path reads from the left in every language.
    setLayoutDirection(Qt::LeftToRight);
    QAction* browse = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName(u"BrowseAct"_s);
    browse->setToolTip(MessageText(2780));
    connect(browse, &QAction::triggered, this, &TFilenameEdit::chooseFile);
}

void TFilenameEdit::chooseFile()
{
    QFileDialog dialog(window(), MessageText(2780));
    dialog.setOption(QFileDialog::DontUseNativeDialog);   // answerable through the seam
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(m_nameFilters);
    // The dialog starts from the file already named in the edit.
    if (!text().isEmpty())
        dialog.selectFile(text());
    // Cancelling leaves the typed text as it was.
    if (questions().execDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        setText(dialog.selectedFiles().constFirst());
}
