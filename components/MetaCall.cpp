/*
 * Runs members of a local QObject by name through its meta-object. invoke looks for a public
 * method or slot declared below QObject itself, with exactly as many parameters as arguments: an
 * exact name first, else the first case-insensitive match. It converts each argument with
 * toParameter and calls the method directly in the calling thread. readProperty and writeProperty
 * find a property by the same name rule. Method lookups are cached per thread, and each failure
 * returns a CallResult with kNoSuchMember, kBadArguments, kMemberFailed, or kServerGone for a null
 * object.
 */
#include "MetaCall.h"

#include <QHash>
#include <QMetaProperty>
#include <array>

namespace qc::MetaCall {
namespace {

constexpr int kMaxArguments = 10; // what QMetaMethod::invoke takes

// QObject's own members (deleteLater, objectName, ...) are not the object's interface.
int firstOwnMethod()
{
    // Methods below this index belong to QObject, so every search starts here.
    return QObject::staticMetaObject.methodCount();
}

bool isCallable(const QMetaMethod &m)
{
    // Signals and non-public methods are never callable by name.
    return m.access() == QMetaMethod::Public &&
           (m.methodType() == QMetaMethod::Method || m.methodType() == QMetaMethod::Slot);
}

// A different spelling or argument count makes a separate key, because the lookup result can
// differ.
struct MethodKey
{
    const QMetaObject *meta;
    QString name;
    qsizetype count;
    bool operator==(const MethodKey &) const = default;
};

size_t qHash(const MethodKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.meta, key.name, key.count);
}

int lookUp(const QMetaObject *meta, const QString &member, qsizetype count)
{
    // Example: asked for "Foo" with two arguments, a class with foo(int,int) and Foo(int) yields
    // foo, because Foo has the wrong count; an exact-case match found later still wins over an
    // earlier caseless one.
    int caseless = -1;
    for (int i = firstOwnMethod(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (!isCallable(m) || m.parameterCount() != count)
            continue;
        const QLatin1StringView name(m.name());
        if (name == member)
            return i;
        if (caseless < 0 && QString::compare(name, member, Qt::CaseInsensitive) == 0)
            caseless = i;
    }
    return caseless;
}

// Tells a wrong argument count apart from a missing member, so the count is not checked here.
bool hasMemberNamed(const QMetaObject *meta, const QString &member)
{
    for (int i = firstOwnMethod(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (isCallable(m) && QString::compare(QLatin1StringView(m.name()), member, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The value as the parameter's type, or nullopt when it does not convert.
std::optional<QVariant> toParameter(const QVariant &value, QMetaType target)
{
    // A QVariant parameter takes the value wrapped whole, whatever its type.
    if (target.id() == QMetaType::QVariant)
        return QVariant::fromValue(value);
    if (target.flags() & QMetaType::PointerToQObject) {
        QObject *object = nullptr;
        // An empty or null value passes as a null pointer of the parameter's type; a non-object
        // value, or an object whose class does not derive from the parameter's class, is refused.
        if (value.isValid() && !value.isNull()) {
            if (!(value.metaType().flags() & QMetaType::PointerToQObject))
                return std::nullopt;
            object = value.value<QObject *>();
            if (object && target.metaObject() && !object->metaObject()->inherits(target.metaObject()))
                return std::nullopt;
        }
        // Builds a variant of the exact target pointer type that holds the object's address, so
        // the method receives the type it declares.
        return QVariant(target, &object);
    }
    if (value.metaType() == target)
        return value;
    // Example: an empty argument for an int parameter passes 0.
    if (!value.isValid())
        return QVariant(target); // an empty argument is the type's empty value
    QVariant converted = value;
    // Conversion follows QVariant's rules, e.g. the text "12" becomes 12 for an int parameter.
    if (!converted.convert(target))
        return std::nullopt;
    return converted;
}

QString argumentError(const QString &member, int index)
{
    // The index is zero-based and the text one-based: index 0 reads "Argument 1 of ...".
    return QStringLiteral("Argument %1 of %2 has the wrong type").arg(index + 1).arg(member);
}

QMetaProperty findProperty(const QMetaObject *meta, const QString &name)
{
    QMetaProperty caseless;
    // Starts past QObject's own properties, so objectName cannot be reached; names match by the
    // same rule as methods.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QLatin1StringView pname(p.name());
        if (pname == name)
            return p;
        if (!caseless.isValid() && QString::compare(pname, name, Qt::CaseInsensitive) == 0)
            caseless = p;
    }
    return caseless;
}

CallResult noObject()
{
    return CallResult::failure(kServerGone, QStringLiteral("The object no longer exists"));
}

} // namespace

bool isMember(const QMetaMethod &method)
{
    return isCallable(method) && method.methodIndex() >= firstOwnMethod();
}

QMetaMethod findMethod(const QMetaObject *meta, const QString &member, qsizetype argumentCount)
{
    // Calls repeat: remember where each name was found.
    thread_local QHash<MethodKey, int> cache;
    const MethodKey key{meta, member, argumentCount};
    auto it = cache.constFind(key);
    // Misses are cached too, as -1, so repeated calls to an absent member do not rescan the class.
    if (it == cache.constEnd())
        it = cache.insert(key, lookUp(meta, member, argumentCount));
    return *it < 0 ? QMetaMethod() : meta->method(*it);
}

CallResult invoke(QObject *object, const QString &member, const QVariantList &args)
{
    if (!object)
        return noObject();
    const QMetaObject *meta = object->metaObject();
    // Checked before the lookup, because the argument arrays below have fixed room.
    if (args.size() > kMaxArguments)
        return CallResult::failure(kBadArguments, QStringLiteral("Too many arguments for ") + member);
    const QMetaMethod method = findMethod(meta, member, args.size());
    if (!method.isValid()) {
        if (hasMemberNamed(meta, member))
            return CallResult::failure(kBadArguments,
                                       QStringLiteral("Wrong number of arguments for ") + member);
        return CallResult::failure(kNoSuchMember, QStringLiteral("The object has no member ") + member);
    }

    // values keeps each converted argument alive until invoke returns, because each
    // QGenericArgument only points at its data; slots past the argument count stay default and are
    // passed as absent.
    std::array<QVariant, kMaxArguments> values;
    std::array<QGenericArgument, kMaxArguments> generic;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QMetaType type = method.parameterMetaType(int(i));
        std::optional<QVariant> value = toParameter(args.at(i), type);
        if (!value)
            return CallResult::failure(kBadArguments, argumentError(member, int(i)));
        values[i] = std::move(*value);
        generic[i] = QGenericArgument(type.name(), values[i].constData());
    }

    QVariant result;
    QGenericReturnArgument ret;
    const QMetaType returnType = method.returnMetaType();
    if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        // A default value of the return type gives invoke storage to write the result into.
        result = QVariant(returnType);
        ret = QGenericReturnArgument(returnType.name(), result.data());
    }
    const bool ran =
        method.invoke(object, Qt::DirectConnection, ret, generic[0], generic[1], generic[2], generic[3],
                      generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
    if (!ran)
        return CallResult::failure(kMemberFailed, QStringLiteral("Could not call ") + member);
    // A member declared to return QVariant leaves a variant inside the variant, so it is unwrapped
    // once.
    if (returnType.id() == QMetaType::QVariant)
        result = result.value<QVariant>();
    return CallResult::success(std::move(result));
}

CallResult readProperty(QObject *object, const QString &name)
{
    if (!object)
        return noObject();
    const QMetaProperty p = findProperty(object->metaObject(), name);
    if (!p.isValid() || !p.isReadable())
        return CallResult::failure(kNoSuchMember, QStringLiteral("The object has no property ") + name);
    return CallResult::success(p.read(object));
}

CallResult writeProperty(QObject *object, const QString &name, const QVariant &value)
{
    if (!object)
        return noObject();
    const QMetaProperty p = findProperty(object->metaObject(), name);
    if (!p.isValid() || !p.isWritable())
        return CallResult::failure(kNoSuchMember,
                                   QStringLiteral("The object has no writable property ") + name);
    const std::optional<QVariant> converted = toParameter(value, p.metaType());
    // A value that does not convert and a value the property's write refuses report the same
    // error.
    if (!converted || !p.write(object, *converted))
        return CallResult::failure(kBadArguments, QStringLiteral("Wrong value for the property ") + name);
    return CallResult::success();
}

} // namespace qc::MetaCall
