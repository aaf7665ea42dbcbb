/*
 * Implements the generic value object and the member tables that describe it. A TRemotable keeps
 * values, stored marks, nil marks and nested objects in separate containers keyed by member name,
 * and its accessors check that name against the type first. The stored mark, not the value, tells
 * whether an optional member was given.
 */
#include "services/soap/remotable.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

const TMemberInfo* TTypeInfo::member(const QString& memberName) const
{
    for (const TMemberInfo& m : members)
        if (m.name == memberName)
            return &m;
    return nullptr;
}

// Members made by the helpers below have the same name and XML name, so both lookups agree for
// them; a table filled by hand may differ.
const TMemberInfo* TTypeInfo::memberByXmlName(const QString& xml) const
{
    for (const TMemberInfo& m : members)
        if (m.xmlName == xml)
            return &m;
    return nullptr;
}

TMemberInfo Plain(const QString& name, XsType type)
{
    return TMemberInfo{.name = name, .xmlName = name, .type = type};
}

TMemberInfo Optional(const QString& name, XsType type, const TTypeInfo* nested)
{
    return TMemberInfo{.name = name, .xmlName = name, .type = type, .optional = true, .nested = nested};
}

TMemberInfo Nillable(const QString& name, XsType type)
{
    return TMemberInfo{.name = name, .xmlName = name, .type = type, .nillable = true};
}

TMemberInfo OptionalAttribute(const QString& name)
{
    return TMemberInfo{.name = name, .xmlName = name, .type = XsType::String, .optional = true, .attribute = true};
}

// Works on a copy, so the description passed in stays unmarked.
TMemberInfo Secret(TMemberInfo member)
{
    member.secret = true;
    return member;
}

// Keeps the address of the type, not a copy, so the type must outlive the object.
TRemotable::TRemotable(const TTypeInfo& type) : m_type(&type) {}

// The nested objects need their own copies: copying the pointers would let a change in one object
// show up in the other. The recursion covers any depth.
TRemotable::TRemotable(const TRemotable& other)
    : m_type(other.m_type), m_values(other.m_values), m_stored(other.m_stored), m_nil(other.m_nil)
{
    // A copy owns copies of the nested objects, as the original owns its own.
    for (auto it = other.m_objects.cbegin(); it != other.m_objects.cend(); ++it)
        m_objects.insert(it.key(), std::make_shared<TRemotable>(*it.value()));
}

const TMemberInfo& TRemotable::checked(const QString& member) const
{
    const TMemberInfo* info = m_type->member(member);
    if (!info)
        throw std::logic_error((u"no member "_s + member + u" in "_s + m_type->name).toStdString());
    return *info;
}

void TRemotable::set(const QString& member, const QVariant& value)
{
    checked(member);
    m_values.insert(member, value);
    m_stored.insert(member);
    m_nil.remove(member);
}

// The member still counts as stored. After set and then setNil, isStored and isNil are both true
// and value gives the type's zero.
void TRemotable::setNil(const QString& member)
{
    checked(member);
    m_values.remove(member);
    m_stored.insert(member);
    m_nil.insert(member);
}

bool TRemotable::isStored(const QString& member) const
{
    checked(member);
    return m_stored.contains(member);
}

bool TRemotable::isNil(const QString& member) const
{
    checked(member);
    return m_nil.contains(member);
}

QVariant TRemotable::value(const QString& member) const
{
    const TMemberInfo& info = checked(member);
    if (auto it = m_values.constFind(member); it != m_values.cend())
        return *it;
    // Decimal falls back to the text "0" because decimals are held as text; String and Object end
    // in the default.
    switch (info.type) {
    case XsType::Int: return 0;
    case XsType::Long: return qint64(0);
    case XsType::Float:
    case XsType::Double: return 0.0;
    case XsType::Boolean: return false;
    case XsType::Decimal: return u"0"_s;
    case XsType::Base64: return QByteArray();
    case XsType::StringArray: return QStringList();
    case XsType::DateTime: return QDateTime();
    default: return QString();
    }
}

TRemotable& TRemotable::object(const QString& member)
{
    const TMemberInfo& info = checked(member);
    if (info.type != XsType::Object || !info.nested)
        throw std::logic_error((u"member "_s + member + u" is not an object"_s).toStdString());
    m_stored.insert(member);
    m_nil.remove(member);
    auto& slot = m_objects[member];
    // Later calls return the same object. It lives on the heap, so the reference stays valid when
    // the hash grows.
    if (!slot)
        slot = std::make_shared<TRemotable>(*info.nested);
    return *slot;
}

// Reading through this neither creates the object nor marks it stored, unlike object.
const TRemotable* TRemotable::objectOrNull(const QString& member) const
{
    checked(member);
    auto it = m_objects.constFind(member);
    return it == m_objects.cend() ? nullptr : it->get();
}
