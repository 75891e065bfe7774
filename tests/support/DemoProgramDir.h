#pragma once

#include "DemoHost.h"
#include "core/AppState.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program directory in a temporary folder for a workstation that signs on to
// the demo host: the host library and the demo sign-on library linked from the
// build, an empty program file, and the sign-on library told the demo user.
struct DemoProgramDir
{
    DemoProgramDir()
    {
        for (const char *lib : {"libqccomm.so", "libdemosignon.so"})
            QFile::link(QStringLiteral(QC_PROGRAM_DIR "/") + QLatin1String(lib), path + QLatin1String(lib));
        QFile(executable).open(QIODevice::WriteOnly);
        qputenv("QUORCORVA_SIGNON_USER", kDemoUser);
        qputenv("QUORCORVA_SIGNON_PASSWORD", kDemoPassword);
    }

    void write(const QString &name, const QByteArray &text) const
    {
        QFile f(path + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Connect.ini with the one partner LIVE at `port`.
    void writeLiveConnection(quint16 port) const
    {
        write(QStringLiteral("Connect.ini"),
              "[Partners.CORVA]\nLIVE=Live\n[Partner.CORVA.LIVE]\nNode=127.0.0.1\nPort=" +
                  QByteArray::number(port) + "\n");
    }

    // Corva.ini that signs on by itself through the demo sign-on library, then `more`.
    void writeSettings(const QByteArray &more) const
    {
        write(QStringLiteral("Corva.ini"),
              "[QuorCORVA]\nUseAutoLogin=1\nPasswordDll=libdemosignon.so\n" + more);
    }

    // Starts the workstation from this directory without arguments.
    Workstation::Options options() const { return {path, executable, QString()}; }

    QTemporaryDir dir;
    QString path = dir.path() + u'/';
    QString executable = path + QStringLiteral("QCpro");
};

// The first session that is connected and signed on, if any.
inline Session *signedOnSession(const MgrMain &manager)
{
    for (Session *s : manager.sessions()) {
        if (s->connected() && s->SignedOn())
            return s;
    }
    return nullptr;
}
