/*
 * Keeps one table from class name to factory and another from instance name to open window. A
 * registration stores its factory before it tells the listeners, so a listener can already create
 * the screen it hears about. Windows are held through QPointer: one destroyed elsewhere reads as
 * null, and single() then makes it anew.
 */
#include "screenregistry.h"
#include "../db/dberror.h"

using namespace Qt::StringLiterals;

ScreenRegistry& ScreenRegistry::instance()
{
    static ScreenRegistry registry;
    return registry;
}

void ScreenRegistry::registerScreen(const QString& className, Factory factory)
{
    // The plain factory is wrapped in one that drops the arguments, so create() has a single kind
    // to call.
    registerScreenWithArgs(className, [factory = std::move(factory)](TTvADOConnection& connection, const QVariantMap&,
                                                                     QWidget* parent) { return factory(connection, parent); });
}

void ScreenRegistry::registerScreenWithArgs(const QString& className, ArgsFactory factory)
{
    m_factories.insert(className, std::move(factory));
    // A copy: a listener may subscribe or leave while it is told.
    const auto listeners = m_listeners;
    // Told in order of subscription; a listener removed during the round is still told this once,
    // from the copy.
    for (const auto& [id, listener] : listeners)
        listener(className);
}

bool ScreenRegistry::has(const QString& className) const
{
    return m_factories.contains(className);
}

QStringList ScreenRegistry::classNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

QWidget* ScreenRegistry::create(const QString& className, TTvADOConnection& connection, QWidget* parent) const
{
    return create(className, connection, {}, parent);
}

QWidget* ScreenRegistry::create(const QString& className, TTvADOConnection& connection, const QVariantMap& args,
                                QWidget* parent) const
{
    const auto it = m_factories.constFind(className);
    if (it == m_factories.constEnd())
        throw TDbError(u"The screen %1 is not part of this program"_s.arg(className));
    return (*it)(connection, args, parent);
}

QWidget* ScreenRegistry::single(const QString& className, TTvADOConnection& connection, QWidget* parent)
{
    return single(className, connection, {}, className, parent);
}

QWidget* ScreenRegistry::single(const QString& className, TTvADOConnection& connection, const QVariantMap& args,
                                const QString& instance, QWidget* parent)
{
    // An empty instance name falls back to the class name. A window already open under the key is
    // returned as it is, so the arguments and parent matter only for a new one.
    const QString key = instance.isEmpty() ? className : instance;
    if (QWidget* open = m_instances.value(key))
        return open;
    // Stored only once made: a failed creation leaves the instance empty.
    QWidget* screen = create(className, connection, args, parent);
    m_instances.insert(key, screen);
    return screen;
}

QWidget* ScreenRegistry::existing(const QString& instance) const
{
    return m_instances.value(instance);
}

void ScreenRegistry::keep(const QString& instance, QWidget* screen)
{
    // Only the entry is replaced; a window kept there before is not closed.
    m_instances.insert(instance, screen);
}

int ScreenRegistry::subscribe(Listener listener)
{
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void ScreenRegistry::unsubscribe(int id)
{
    m_listeners.erase(id);
}
