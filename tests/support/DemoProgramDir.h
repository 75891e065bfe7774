#pragma once

#include "DemoHost.h"
#include "core/AppState.h"
#include "sessions/MgrMain.h"
#include "sessions/Session.h"
#include "startup/Workstation.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The first session that is connected and signed on, if any.
inline Session *signedOnSession(const MgrMain &manager)
{
    for (Session *s : manager.sessions()) {
        if (s->connected() && s->SignedOn())
            return s;
    }
    return nullptr;
}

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

    // A workstation started from this directory that connected to the host as
    // LIVE (5 seconds' time-out) and signs on by itself; null when the host or
    // the workstation did not start. The reason for either, or for a session
    // that did not sign on, is in error.
    std::unique_ptr<Workstation> startSignedOn(DemoHost &host, Prompter &prompter, QString *error) const
    {
        if (!host.start(error))
            return nullptr;
        writeLiveConnection(host.server.port());
        writeSettings("Timeout=5\n");
        auto ws = std::make_unique<Workstation>(options(), prompter);
        if (!ws->start()) {
            *error = QStringLiteral("the workstation did not start");
            return nullptr;
        }
        ws->manager().connectPartner(QStringLiteral("LIVE"));
        if (!QTest::qWaitFor([&] { return signedOnSession(ws->manager()) != nullptr; }, 15000))
            *error = QStringLiteral("no operator signed on");
        return ws;
    }

    QTemporaryDir dir;
    QString path = dir.path() + u'/';
    QString executable = path + QStringLiteral("QCpro");
};
