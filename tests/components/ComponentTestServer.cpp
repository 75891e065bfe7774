// A small server for the component tests: serves the class "Counter" under
// the bus name given as its first argument, on the bus that started it (D-Bus
// activation) or on the address given as its second argument.
#include "TestObjects.h"

#include "components/ComponentServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString address = args.size() > 2 && args.at(2).startsWith(QLatin1String("unix:"))
                                ? args.at(2)
                                : qEnvironmentVariable("DBUS_STARTER_ADDRESS");
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("server"));
    if (!bus.isConnected())
        return 3;
    qc::ComponentServer server(bus);
    server.addClass(QStringLiteral("Counter"), [] { return new qctest::TestCounter; });
    if (!server.registerService(args.at(1)))
        return 4;
    // Ends with its bus.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (!bus.isConnected())
            app.quit();
    });
    watch.start(200);
    return app.exec();
}
