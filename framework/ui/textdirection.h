// Texts the grower typed read in their own direction: a Hebrew name in an English screen runs
// right to left, an English one in a Hebrew screen left to right, whatever surrounds it.
#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

// The direction of the text's first letter that has one; none for digits and signs only.
std::optional<Qt::LayoutDirection> TextDirection(const QString& text);
// The text marked to be laid out in its own direction inside another text (a caption with a
// name in it), so the caption's words and signs keep their places around it.
QString Isolated(const QString& text);
// A memo's lines take the direction of what is typed in it, and stand at that side.
void FollowTextDirection(QPlainTextEdit& memo);
// An edit runs in its text's own direction (as Qt's edits do); a text with no letters (a number,
// a date) stands at the edit's leading side, as the screen's other values do.
void FollowTextDirection(QLineEdit& edit);

// The item delegate of the grids: each cell's text runs in its own direction, while the column
// keeps its alignment.
class TDataItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
