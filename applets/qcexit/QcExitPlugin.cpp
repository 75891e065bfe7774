/*
 * Plugin factory offering one ProgID; it creates the sample applet for that name, matched
 * case-insensitively, and answers null otherwise.
 */
#include "QcExitPlugin.h"

#include "CORVAAPPLET.h"

QStringList QcExitPlugin::progIds() const
{
    return {QString::fromLatin1(CORVAAPPLET::kProgId)};
}

QObject *QcExitPlugin::createInstance(const QString &progId)
{
    if (progId.compare(QLatin1String(CORVAAPPLET::kProgId), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new CORVAAPPLET;
}
