/*
 * Checks host-supplied relative file names and writes their content below one work directory.
 * checkName refuses names by their characters and parts alone, and pathFor joins an accepted name
 * to the directory. write then creates missing parent directories one level at a time, refusing
 * links on the way and at the target. It commits the content through a save file, so a failed
 * write leaves no partial file behind.
 */
#include "WorkDirWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qccomm {

WorkDirWriter::WorkDirWriter(QString workDir)
{
    const QString canonical = QFileInfo(workDir).canonicalFilePath();
    // When the directory does not exist, the canonical path is empty and the name is kept as
    // given.
    m_workDir = canonical.isEmpty() ? workDir : canonical;
}

std::optional<QString> WorkDirWriter::checkName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("empty file name");
    if (name.size() > 255)
        return QStringLiteral("file name longer than 255 characters");
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c == u'\u007F')
            return QStringLiteral("file name holds a control character");
        if (c == u'\\')
            return QStringLiteral("file name holds a backslash");
    }
    if (name.startsWith(u'/'))
        return QStringLiteral("absolute file name");
    // Empty parts also catch doubled or trailing slashes: "a//b" and "a/" both split into an empty
    // part.
    for (const QString &part : name.split(u'/')) {
        if (part.isEmpty() || part == QLatin1StringView(".") || part == QLatin1StringView(".."))
            return QStringLiteral("file name leaves the work directory");
    }
    return std::nullopt;
}

QString WorkDirWriter::pathFor(const QString &name) const
{
    if (m_workDir.isEmpty() || checkName(name))
        return {};
    return m_workDir + u'/' + name;
}

std::optional<QString> WorkDirWriter::write(const QString &name, QByteArrayView content) const
{
    if (const std::optional<QString> error = checkName(name))
        return *error + QStringLiteral(": ") + name;
    const QString path = pathFor(name);
    if (path.isEmpty())
        return QStringLiteral("no work directory");
    // Walk down part by part so that no link inside the work directory can
    // lead a new directory, or the file, elsewhere.
    const QStringList parts = name.split(u'/');
    QString current = m_workDir;
    // Stops before the last part, which is the file itself; for "a/b/c.txt" it visits "a" and then
    // "a/b".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        current += u'/' + parts[i];
        const QFileInfo dir(current);
        if (dir.isSymLink())
            return QStringLiteral("file name leads through a link: ") + name;
        if (!dir.exists() && !QDir().mkdir(current))
            return QStringLiteral("cannot create the directory of ") + name;
        // An existing plain file of that name passes the exists check; this refuses it.
        if (!QFileInfo(current).isDir())
            return QStringLiteral("not a directory on the way to ") + name;
    }
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("file is a link: ") + name;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + name + QStringLiteral(": ") + file.errorString();
    if (file.write(content.data(), content.size()) != content.size() || !file.commit())
        return QStringLiteral("cannot write ") + name + QStringLiteral(": ") + file.errorString();
    return std::nullopt;
}

} // namespace qccomm
