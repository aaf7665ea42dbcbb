// Typing into a control key by key, Hebrew letters too (QTest's own typing knows only ASCII).
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Types into a grid's cell as the user does: its editor opened, the text typed over it, Return.
// False when the cell opens no editor.
inline bool typeInCell(QAbstractItemView& grid, const QModelIndex& cell, const QString& text)
{
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // the grid takes the cell's text a moment later
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
