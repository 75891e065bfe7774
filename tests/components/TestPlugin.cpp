// A component plugin for the tests: makes "QCTEST.PLUGGED" objects.
#include "components/ComponentPlugin.h"

#include <QObject>

namespace {

// The object this plugin creates; greet is the member ComponentsTest calls.
class Plugged : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString greet(const QString &name) { return QStringLiteral("plugged ") + name; }
};

// Q_PLUGIN_METADATA with the ComponentPlugin IID and Q_INTERFACES let Qt's plugin loader find this
// class as a qc::ComponentPlugin.
class TestPlugin : public QObject, public qc::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QcComponentPlugin_iid)
    Q_INTERFACES(qc::ComponentPlugin)
public:
    QStringList progIds() const override { return {QStringLiteral("QCTEST.PLUGGED")}; }
    QObject *createInstance(const QString &progId) override
    {
        // Matching ignores case; any other ProgId gets nullptr.
        return progId.compare(QLatin1String("QCTEST.PLUGGED"), Qt::CaseInsensitive) == 0 ? new Plugged
                                                                                         : nullptr;
    }
};

} // namespace

#include "TestPlugin.moc"
