// The introspection files shipped in docs/dbus describe the members the bus
// server offers: each class's invokable methods (name, argument names and
// D-Bus types, result) and properties (type, access), nothing more or less.
#include "automation/CORVA.h"
#include "sessions/Session.h"
#include "stores/DataServerObject.h"

#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QString signature(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
        return QStringLiteral("s");
    case QMetaType::Bool:
        return QStringLiteral("b");
    case QMetaType::Int:
        return QStringLiteral("i");
    case QMetaType::Double:
        return QStringLiteral("d");
    case QMetaType::QStringList:
        return QStringLiteral("as");
    case QMetaType::QObjectStar:
        return QStringLiteral("o");
    case QMetaType::Void:
        return QString();
    default:
        return QStringLiteral("?") + QString::fromLatin1(type.name());
    }
}

QString interfaceName(const QMetaObject &meta)
{
    const int info = meta.indexOfClassInfo("D-Bus Interface");
    return info >= 0 ? QString::fromLatin1(meta.classInfo(info).value())
                     : QStringLiteral("org.quorcorva.") + QString::fromLatin1(meta.className());
}

// One line per member: "method Name(name:type,...)->type" or "property Name:type:access".
QStringList membersOf(const QMetaObject &meta)
{
    QStringList members;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.access() != QMetaMethod::Public || m.methodType() == QMetaMethod::Signal)
            continue;
        QStringList args;
        for (int a = 0; a < m.parameterCount(); ++a)
            args << QString::fromLatin1(m.parameterNames().at(a)) + u':' + signature(m.parameterMetaType(a));
        members << QStringLiteral("method %1(%2)->%3")
                       .arg(QString::fromLatin1(m.name()), args.join(u','), signature(m.returnMetaType()));
    }
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        members << QStringLiteral("property %1:%2:%3")
                       .arg(QString::fromLatin1(p.name()), signature(p.metaType()),
                            p.isWritable() ? QStringLiteral("readwrite") : QStringLiteral("read"));
    }
    members.sort();
    return members;
}

QStringList membersInFile(const QString &path, QString *interface)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + path};
    QXmlStreamReader xml(&file);
    QStringList members;
    QString method;
    QStringList args;
    QString result;
    while (!xml.atEnd()) {
        xml.readNext();
        const QXmlStreamAttributes at = xml.attributes();
        if (xml.isStartElement() && xml.name() == u"interface") {
            *interface = at.value(QLatin1String("name")).toString();
        } else if (xml.isStartElement() && xml.name() == u"method") {
            method = at.value(QLatin1String("name")).toString();
            args.clear();
            result.clear();
        } else if (xml.isStartElement() && xml.name() == u"arg") {
            if (at.value(QLatin1String("direction")) == u"out")
                result = at.value(QLatin1String("type")).toString();
            else
                args << at.value(QLatin1String("name")).toString() + u':' +
                            at.value(QLatin1String("type")).toString();
        } else if (xml.isEndElement() && xml.name() == u"method") {
            members << QStringLiteral("method %1(%2)->%3").arg(method, args.join(u','), result);
        } else if (xml.isStartElement() && xml.name() == u"property") {
            members << QStringLiteral("property %1:%2:%3")
                           .arg(at.value(QLatin1String("name")).toString(),
                                at.value(QLatin1String("type")).toString(),
                                at.value(QLatin1String("access")).toString());
        }
    }
    if (xml.hasError())
        members << QStringLiteral("XML error: ") + xml.errorString();
    members.sort();
    return members;
}

TEST(DBusInterfaceFilesTest, ShippedFilesDescribeWhatTheClassesOffer)
{
    for (const QMetaObject *meta :
         {&CORVA::staticMetaObject, &Session::staticMetaObject, &qcws::DataServerObject::staticMetaObject}) {
        const QString name = interfaceName(*meta);
        SCOPED_TRACE(name.toStdString());
        QString inFile;
        const QStringList shipped =
            membersInFile(QStringLiteral(QC_DOCS_DIR "/dbus/") + name + QStringLiteral(".xml"), &inFile);
        EXPECT_EQ(inFile, name);
        EXPECT_EQ(shipped, membersOf(*meta));
    }
}

TEST(DBusInterfaceFilesTest, NoMemberOffersAPassword)
{
    for (const QMetaObject *meta :
         {&CORVA::staticMetaObject, &Session::staticMetaObject, &qcws::DataServerObject::staticMetaObject}) {
        SCOPED_TRACE(meta->className());
        for (const QString &member : membersOf(*meta)) {
            const QString name = member.section(u' ', 1).section(u'(', 0, 0).section(u':', 0, 0);
            EXPECT_FALSE(name.contains(QLatin1String("password"), Qt::CaseInsensitive))
                << member.toStdString();
        }
    }
}

} // namespace
