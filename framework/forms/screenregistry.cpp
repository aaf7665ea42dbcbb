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
    m_factories.insert(className, std::move(factory));
}

bool ScreenRegistry::has(const QString& className) const
{
    return m_factories.contains(className);
}

QWidget* ScreenRegistry::create(const QString& className, TTvADOConnection& connection, QWidget* parent) const
{
    const auto it = m_factories.constFind(className);
    if (it == m_factories.constEnd())
        throw TDbError(u"The screen %1 is not part of this program"_s.arg(className));
    return (*it)(connection, parent);
}

QWidget* ScreenRegistry::single(const QString& className, TTvADOConnection& connection, QWidget* parent)
{
    QPointer<QWidget>& slot = m_instances[className];
    if (!slot)
        slot = create(className, connection, parent);
    return slot;
}

QWidget* ScreenRegistry::existing(const QString& className) const
{
    return m_instances.value(className);
}
