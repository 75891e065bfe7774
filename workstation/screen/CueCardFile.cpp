/*
 * Writes each cue card's HTML body into a new numbered .htm file of the work directory, wrapped in
 * a fixed page with black text on a white background.
 */
#include "CueCardFile.h"

#include "ScreenLog.h"

#include "files/FileDeletionQueue.h"

#include <QAtomicInt>
#include <QDir>
#include <QSaveFile>

namespace {

QAtomicInt g_cueCounter(0);

} // namespace

namespace CueCardFile {

QString content(const QString &text)
{
    return QStringLiteral(
               "<HTML><BODY TEXT=\"#000000\" BGCOLOR=\"#FFFFFF\" LINK=\"#0000EE\" VLINK=\"#551A8B\" "
               "ALINK=\"#FF0000\">\n") +
           text + QStringLiteral("\n</BODY></HTML>\n");
}

QString WriteCueCardFile(const QString &workDir, const QString &text)
{
    if (workDir.isEmpty())
        return QString();
    // The counter returns its previous value, so the first file is cue0.htm, and concurrent
    // callers each get a distinct number.
    const int n = g_cueCounter.fetchAndAddOrdered(1);
    const QString path =
        QDir(workDir).filePath(QStringLiteral("cue") + QString::number(n) + QStringLiteral(".htm"));
    // The path joins the deletion queue before the write is attempted.
    qc::QueueFileDeletion(path);
    QSaveFile file(path);
    // QSaveFile replaces the path only on commit, so a failed write leaves no partial file, and
    // the caller gets "".
    if (!file.open(QIODevice::WriteOnly) || file.write(content(text).toUtf8()) < 0 || !file.commit()) {
        qCWarning(lcScreen) << "cue card file not written:" << path << file.errorString();
        return QString();
    }
    return path;
}

} // namespace CueCardFile
