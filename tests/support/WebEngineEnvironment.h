#pragma once

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

namespace qctest {

// The process settings the web engine needs in tests and benchmarks, before
// the application object exists: offscreen unless a platform is named, shared
// GL contexts, Chromium's caches and settings in `home`, and its sandbox off
// only when running as root (CI machines), where Chromium refuses it.
inline void prepareWebEngineProcess(const QString &home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"})
        qputenv(name, home.toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace qctest
