#include "QuorUpdtPlugin.h"

#include "QuorUpdt.h"
#include "components/Components.h"

#include <QCoreApplication>

QStringList QuorUpdtPlugin::progIds() const
{
    return {QString::fromLatin1(QuorUpdt::kProgId)};
}

QObject *QuorUpdtPlugin::createInstance(const QString &progId)
{
    if (progId.compare(QLatin1StringView(QuorUpdt::kProgId), Qt::CaseInsensitive) != 0)
        return nullptr;
    // The controls of a process share one component set, which outlives them.
    static qc::Components components(QCoreApplication::applicationDirPath());
    return new QuorUpdt(components);
}
