#pragma once

#include "core/AppState.h"
#include "hostlink/objQCCOMM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A program directory in dir for a workstation over the stand-in host
// library (FAKE_PROGRAM_DIR): the library copied in, an empty program file of
// its own (so no other test process counts as another instance) and the
// library's call log beside them.
inline void prepareFakeProgram(const QTemporaryDir &dir, QString *programDir, QString *executable)
{
    *programDir = dir.path() + QStringLiteral("/program/");
    QDir().mkpath(*programDir);
    QFile::copy(QStringLiteral(FAKE_PROGRAM_DIR "/libqccomm.so"),
                *programDir + QStringLiteral("libqccomm.so"));
    *executable = dir.filePath(QStringLiteral("QCpro"));
    QFile(*executable).open(QIODevice::WriteOnly);
    qputenv("FAKE_QCCOMM_LOG", dir.filePath(QStringLiteral("calls.log")).toLocal8Bit());
}

// The program directory (dir) and a work directory in it, and the stand-in
// host library started over them; false when it does not start.
inline bool startFakeLibrary(const QTemporaryDir &dir, AppState &state, objQCCOMM &comm, QccommClient &client)
{
    state.ProgramDir = dir.path() + u'/';
    QDir(dir.path()).mkdir(QStringLiteral("work"));
    state.WorkDir = dir.filePath(QStringLiteral("work"));
    qputenv("FAKE_QCCOMM_LOG", dir.filePath(QStringLiteral("calls.log")).toLocal8Bit());
    return comm.initialize(QStringLiteral(FAKE_PROGRAM_DIR), state.WorkDir, nullptr, &client);
}

// The program around the host library for tests that never hear from it.
struct NoQccommClient : QccommClient
{
    int sendToHost(const QString &, const QByteArray &) override { return 0; }
    void signOnRequested() override {}
    void windowEnd(const QString &, int) override {}
};
