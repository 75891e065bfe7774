// The introspection files shipped in docs/dbus are what the bus server
// answers to Introspect for the workstation's objects, to the byte.
// QC_WRITE_DBUS_DOCS=1 writes them anew after a change of the classes.
#include "automation/CORVA.h"
#include "components/ComponentServer.h"
#include "sessions/Session.h"
#include "stores/DataServerObject.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(DBusInterfaceFilesTest, ShippedFilesAreWhatTheServerDescribes)
{
    const QMetaObject *classes[] = {&CORVA::staticMetaObject, &Session::staticMetaObject,
                                    &qcws::DataServerObject::staticMetaObject};
    const bool write = qEnvironmentVariableIntValue("QC_WRITE_DBUS_DOCS") == 1;
    for (const QMetaObject *meta : classes) {
        const QString interface = qc::ComponentServer::interfaceName(meta);
        SCOPED_TRACE(interface.toStdString());
        const QString path = QStringLiteral(QC_DOCS_DIR "/dbus/") + interface + QStringLiteral(".xml");
        const QByteArray described = qc::ComponentServer::introspectionXml(meta).toUtf8();
        QFile file(path);
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(described);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(file.readAll().toStdString(), described.toStdString());
    }
}

} // namespace
