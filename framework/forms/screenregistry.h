// Screens open through this registry: each subsystem registers its screens' factories at
// start-up, so the main window's commands and the pickers need no header of theirs. A command
// whose screen is not registered is disabled.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class TTvADOConnection;

class ScreenRegistry {
public:
    using Factory = std::function<QWidget*(TTvADOConnection& connection, QWidget* parent)>;

    static ScreenRegistry& instance();

    void registerScreen(const QString& className, Factory factory);
    bool has(const QString& className) const;
    // A new window each time.
    QWidget* create(const QString& className, TTvADOConnection& connection, QWidget* parent = nullptr) const;
    // The single window of the class: created when there is none (or it was freed), then kept.
    QWidget* single(const QString& className, TTvADOConnection& connection, QWidget* parent = nullptr);
    QWidget* existing(const QString& className) const;

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<QWidget>> m_instances;
};
