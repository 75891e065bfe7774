/*
 * Converts values in both directions between the QVariants that members take and return and the
 * forms QtDBus marshals. Going out, toDBus walks lists and maps recursively and turns each QObject
 * pointer into an object path through the caller's PathOf; it fails the whole value if any part
 * cannot travel. Coming in, fromDBus unwraps variants and reads QDBusArgument containers through
 * fromArgument, turning paths back into objects through ObjectAt. The path "/" stands for a null
 * object in both directions, and signature() describes each type the same way toDBus sends it.
 */
#include "DBusValues.h"

#include "DBusNames.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>

namespace qc::DBusValues {
namespace {

// True for any QObject-derived pointer type, which travels as an object path.
bool isObject(QMetaType type)
{
    return type.flags() & QMetaType::PointerToQObject;
}

QVariant fromArgument(const QDBusArgument &arg, const ObjectAt &objectAt)
{
    switch (arg.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return fromDBus(arg.asVariant(), objectAt);
    case QDBusArgument::ArrayType: {
        // The signature is read before beginArray moves into the elements; a string array comes
        // back as a QStringList rather than a list of variants.
        const bool texts = arg.currentSignature() == QLatin1String("as");
        QVariantList list;
        arg.beginArray();
        while (!arg.atEnd())
            list << fromArgument(arg, objectAt);
        arg.endArray();
        if (texts) {
            QStringList strings;
            for (const QVariant &v : std::as_const(list))
                strings << v.toString();
            return strings;
        }
        return list;
    }
    case QDBusArgument::StructureType: {
        QVariantList fields;
        arg.beginStructure();
        while (!arg.atEnd())
            fields << fromArgument(arg, objectAt);
        arg.endStructure();
        return fields;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            // Keys become text whatever their D-Bus type, so an integer key 1 is stored as "1"; a
            // repeated key overwrites the earlier entry.
            const QString key = fromArgument(arg, objectAt).toString();
            map.insert(key, fromArgument(arg, objectAt));
            arg.endMapEntry();
        }
        arg.endMap();
        return map;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    // Map entries met on their own and unknown types yield an invalid QVariant.
    return {};
}

} // namespace

std::optional<QVariant> toDBus(const QVariant &value, const PathOf &pathOf)
{
    // An empty value has no D-Bus form, so it is sent as an empty string.
    if (!value.isValid())
        return QVariant(QString());
    const QMetaType type = value.metaType();
    if (isObject(type)) {
        QObject *object = value.value<QObject *>();
        // A null pointer becomes the "/" path, which fromDBus reads back as nullptr.
        if (!object)
            return QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(DBusNames::kNoObjectPath)));
        const std::optional<QString> path = pathOf(object);
        if (!path)
            return std::nullopt;
        return QVariant::fromValue(QDBusObjectPath(*path));
    }
    switch (type.id()) {
    case QMetaType::QVariantList: {
        QVariantList list;
        // One element that cannot travel fails the whole list, so no partial list is sent.
        for (const QVariant &item : value.toList()) {
            std::optional<QVariant> v = toDBus(item, pathOf);
            if (!v)
                return std::nullopt;
            list << *v;
        }
        return list;
    }
    case QMetaType::QVariantMap:
    // A hash is sent as the same a{sv} map as a QVariantMap.
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            std::optional<QVariant> v = toDBus(it.value(), pathOf);
            if (!v)
                return std::nullopt;
            map.insert(it.key(), *v);
        }
        return map;
    }
    case QMetaType::Char:
    case QMetaType::SChar:
        // Characters travel as ints, matching the "i" that signature() gives them.
        return QVariant(value.toInt());
    default:
        break;
    }
    // Types QtDBus can marshal go unchanged; others travel as text if they convert to it, e.g. a
    // QDate as its string form.
    if (QDBusMetaType::typeToSignature(type))
        return value;
    if (QMetaType::canConvert(type, QMetaType::fromType<QString>()))
        return QVariant(value.toString());
    return std::nullopt;
}

QVariant fromDBus(const QVariant &value, const ObjectAt &objectAt)
{
    const int id = value.metaType().id();
    if (id == qMetaTypeId<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        QObject *object = path == QLatin1String(DBusNames::kNoObjectPath) ? nullptr : objectAt(path);
        return QVariant::fromValue(object);
    }
    if (id == qMetaTypeId<QDBusVariant>())
        return fromDBus(value.value<QDBusVariant>().variant(), objectAt);
    if (id == qMetaTypeId<QDBusArgument>())
        return fromArgument(value.value<QDBusArgument>(), objectAt);
    if (id == qMetaTypeId<QDBusSignature>())
        return value.value<QDBusSignature>().signature();
    if (id == QMetaType::QVariantList) {
        QVariantList list;
        for (const QVariant &item : value.toList())
            list << fromDBus(item, objectAt);
        return list;
    }
    if (id == QMetaType::QVariantMap) {
        // Keys stay as they are; only the values are converted in place.
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = fromDBus(*it, objectAt);
        return map;
    }
    return value;
}

QString signature(QMetaType type)
{
    if (isObject(type))
        return QStringLiteral("o");
    switch (type.id()) {
    case QMetaType::QVariant:
        return QStringLiteral("v");
    case QMetaType::QVariantList:
        return QStringLiteral("av");
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("a{sv}");
    case QMetaType::Char:
    case QMetaType::SChar:
        return QStringLiteral("i");
    default:
        break;
    }
    if (const char *s = QDBusMetaType::typeToSignature(type))
        return QString::fromLatin1(s);
    if (QMetaType::canConvert(type, QMetaType::fromType<QString>()))
        return QStringLiteral("s");
    // A type with neither a D-Bus form nor a text form is described as a variant.
    return QStringLiteral("v");
}

} // namespace qc::DBusValues
