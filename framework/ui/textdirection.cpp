/*
 * Finds a text's direction from its first strongly directional character and applies it to memos,
 * line edits and grid cells. Both FollowTextDirection functions apply it once and again at each
 * text change, while the delegate works it out whenever a cell's style option is filled. Where a
 * text has no such character, the direction of the widget or cell stands.
 */
#include "textdirection.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

std::optional<Qt::LayoutDirection> TextDirection(const QString& text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirL: return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL: return Qt::RightToLeft;
        // Digits, blanks and punctuation decide nothing: in "12-a" the loop runs on to the a.
        default: break;
        }
    }
    return std::nullopt;
}

QString Isolated(const QString& text)
{
    // First strong isolate ... pop directional isolate.
    return QChar(0x2068) + text + QChar(0x2069);
}

void FollowTextDirection(QPlainTextEdit& memo)
{
    const auto apply = [&memo] {
        const Qt::LayoutDirection direction = TextDirection(memo.toPlainText()).value_or(memo.layoutDirection());
        QTextOption option = memo.document()->defaultTextOption();
        // Absolute, since Qt would otherwise swap left and right in a right-to-left layout.
        const Qt::Alignment side = (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
        if (option.textDirection() == direction && option.alignment() == side)
            return;
        option.setTextDirection(direction);
        option.setAlignment(side);
        memo.document()->setDefaultTextOption(option);
    };
    apply();
    // The memo is also the connection's context, so the lambda's reference to it is not used after
    // the memo is gone.
    QObject::connect(&memo, &QPlainTextEdit::textChanged, &memo, apply);
}

void FollowTextDirection(QLineEdit& edit)
{
    const auto apply = [&edit] {
        const Qt::Alignment vertical = edit.alignment() & Qt::AlignVertical_Mask;
        if (TextDirection(edit.text()))
            edit.setAlignment(Qt::AlignLeft | vertical);   // Qt resolves it by the text
        else
            edit.setAlignment((edit.layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                              | Qt::AlignAbsolute | vertical);
    };
    apply();
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, apply);
}

void TDataItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const std::optional<Qt::LayoutDirection> own = TextDirection(option->text);
    if (!own || *own == option->direction)
        return;
    // The side is resolved while the option still holds the column's direction. Done after the
    // next line, a plain left alignment would be mirrored with the text.
    option->displayAlignment = QStyle::visualAlignment(option->direction, option->displayAlignment) | Qt::AlignAbsolute;
    option->direction = *own;
}
