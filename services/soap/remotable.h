// Remotable values: a type is a table of member descriptions, and one generic object holds the
// values, their specified flags and nested objects. The envelope code reads only the tables.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// XML Schema types on the wire.
enum class XsType {
    String,       // string
    Int,          // int
    Long,         // long
    Float,        // float
    Double,       // double
    Boolean,      // boolean
    Decimal,      // decimal, held as text with "."
    DateTime,     // dateTime
    Base64,       // base64Binary
    StringArray,  // ArrayOfString in the service's namespace
    Object        // a nested remotable (a request part or a table holder)
};

struct TTypeInfo;

struct TMemberInfo {
    QString name;        // the member's name in code
    QString xmlName;     // its element (or attribute) name
    XsType type = XsType::String;
    bool optional = false;    // written only when its specified flag is set
    bool nillable = false;    // always written; may carry xsi:nil
    bool attribute = false;   // an XML attribute of the owner instead of a child element
    bool secret = false;      // a password or access code: kept out of every error text
    const TTypeInfo* nested = nullptr;   // for XsType::Object
};

// A remotable class: its members in declaration order (the order on the wire).
struct TTypeInfo {
    QString name;        // the class name
    QString xmlName;     // the XML name it is registered under
    QString nameSpace;   // the service's namespace
    QList<TMemberInfo> members;

    const TMemberInfo* member(const QString& memberName) const;
    const TMemberInfo* memberByXmlName(const QString& xml) const;
};

// The optional-member kinds of the frame: strings, nested holders and byte arrays carry a
// specified flag; numbers, Booleans and decimals are plain.
TMemberInfo Plain(const QString& name, XsType type);
TMemberInfo Optional(const QString& name, XsType type, const TTypeInfo* nested = nullptr);
TMemberInfo Nillable(const QString& name, XsType type);
TMemberInfo OptionalAttribute(const QString& name);
TMemberInfo Secret(TMemberInfo member);

class TRemotable {
public:
    explicit TRemotable(const TTypeInfo& type);
    TRemotable(const TRemotable& other);
    TRemotable& operator=(const TRemotable&) = delete;

    const TTypeInfo& type() const { return *m_type; }

    // Stores the value and sets the specified flag, also for an empty string. Unknown member
    // names throw std::logic_error: they are coding faults, not data faults.
    void set(const QString& member, const QVariant& value);
    void setNil(const QString& member);
    bool isStored(const QString& member) const;
    bool isNil(const QString& member) const;

    // The value, or the type's zero when never set.
    QVariant value(const QString& member) const;
    QString string(const QString& member) const { return value(member).toString(); }
    int integer(const QString& member) const { return value(member).toInt(); }
    qint64 int64(const QString& member) const { return value(member).toLongLong(); }
    double number(const QString& member) const { return value(member).toDouble(); }
    bool boolean(const QString& member) const { return value(member).toBool(); }
    QByteArray bytes(const QString& member) const { return value(member).toByteArray(); }
    QDateTime dateTime(const QString& member) const { return value(member).toDateTime(); }
    QStringList strings(const QString& member) const { return value(member).toStringList(); }

    // A nested object, made on first use (which sets its flag).
    TRemotable& object(const QString& member);
    const TRemotable* objectOrNull(const QString& member) const;

private:
    const TMemberInfo& checked(const QString& member) const;

    const TTypeInfo* m_type;
    QHash<QString, QVariant> m_values;
    QSet<QString> m_stored;
    QSet<QString> m_nil;
    QHash<QString, std::shared_ptr<TRemotable>> m_objects;
};
