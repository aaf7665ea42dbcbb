// Screens open through this registry: each subsystem registers its screens' factories at
// start-up, so the main window's commands and the pickers need no header of theirs. A command
// whose screen is not registered is disabled.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <map>

class TTvADOConnection;

class ScreenRegistry {
public:
    using Factory = std::function<QWidget*(TTvADOConnection& connection, QWidget* parent)>;
    // A screen made with a constructor that takes codes ("MarketerCode", "CardType", ...).
    using ArgsFactory = std::function<QWidget*(TTvADOConnection& connection, const QVariantMap& args, QWidget* parent)>;
    // Told the class name of every screen registered after it subscribed.
    using Listener = std::function<void(const QString& className)>;

    static ScreenRegistry& instance();

    void registerScreen(const QString& className, Factory factory);
    void registerScreenWithArgs(const QString& className, ArgsFactory factory);
    bool has(const QString& className) const;
    // Every registered class, sorted: the screen tour opens each.
    QStringList classNames() const;
    // A new window each time.
    QWidget* create(const QString& className, TTvADOConnection& connection, QWidget* parent = nullptr) const;
    QWidget* create(const QString& className, TTvADOConnection& connection, const QVariantMap& args,
                    QWidget* parent = nullptr) const;
    // The single window of the class: created when there is none (or it was freed), then kept.
    QWidget* single(const QString& className, TTvADOConnection& connection, QWidget* parent = nullptr);
    // The same, kept under `instance` (a class with two global instances names each), made
    // with `args` when it has to be made.
    QWidget* single(const QString& className, TTvADOConnection& connection, const QVariantMap& args,
                    const QString& instance, QWidget* parent = nullptr);
    QWidget* existing(const QString& instance) const;
    // Keeps `screen` as the global instance (the newest of a class that opens new windows).
    void keep(const QString& instance, QWidget* screen);

    int subscribe(Listener listener);
    void unsubscribe(int id);

private:
    QHash<QString, ArgsFactory> m_factories;
    QHash<QString, QPointer<QWidget>> m_instances;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 1;
};
