#include "Profile.h"

#include "ini/ProfileDocument.h"
#include "text/FileText.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <functional>

namespace zek::Profile {

ProfileDocument load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ProfileDocument::fromBytes(f.readAll());
}

bool modify(const QString &file, const std::function<bool(ProfileDocument &)> &change)
{
    if (file.isEmpty())
        return false;
    // The platform refused to write a read-only file; replacing it would not.
    // The owner's write bit decides, so that root sees read-only files too.
    const QFileInfo info(file);
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        return false;
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    ProfileDocument doc = load(file);
    if (!change(doc))
        return true;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(doc.toBytes());
    return out.commit();
}

namespace {

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

std::optional<QString> getItem(const QString &file, const QString &section, const QString &key)
{
    const auto v = load(file).value(section, key);
    if (!v || v->isEmpty())
        return std::nullopt;
    return QString::fromUtf8(utf8Prefix(*v, kItemBufferBytes - 1));
}

bool setItem(const QString &file, const QString &section, const QString &key, const QString &value)
{
    // A line break would split the entry and corrupt the lines after it.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || hasLineBreak(section) ||
        hasLineBreak(key) || hasLineBreak(value) || key.contains(u'='))
        return false;
    return modify(file, [&](ProfileDocument &doc) {
        doc.setValue(section, key, value);
        return true;
    });
}

bool deleteEntry(const QString &file, const QString &section, const QString &key)
{
    if (!QFileInfo::exists(file))
        return true;
    return modify(file, [&](ProfileDocument &doc) { return doc.removeKey(section, key); });
}

bool deleteSection(const QString &file, const QString &section)
{
    if (!QFileInfo::exists(file))
        return true;
    return modify(file, [&](ProfileDocument &doc) { return doc.removeSection(section); });
}

SectionRead readSection(const QString &file, const QString &section, qsizetype bufferBytes)
{
    SectionRead result;
    const auto lines = load(file).sectionLines(section);
    if (!lines)
        return result;
    result.found = true;
    // Each line takes its bytes and a terminator; the list ends with one more.
    qsizetype room = bufferBytes - 1;
    for (const QString &line : *lines) {
        const QByteArray bytes = line.toUtf8();
        if (bytes.size() + 1 <= room) {
            result.lines.append(line);
            room -= bytes.size() + 1;
            continue;
        }
        result.truncated = true;
        if (room > 1)
            result.lines.append(QString::fromUtf8(utf8Prefix(line, room - 1)));
        break;
    }
    return result;
}

QStringList sectionNames(const QString &file)
{
    return load(file).sectionNames();
}

} // namespace zek::Profile
