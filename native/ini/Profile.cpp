#include "Profile.h"

#include "ini/ProfileDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <functional>

namespace zek::Profile {

QString resolve(const QString &file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || info.exists() || info.isSymLink())
        return file;
    // Links only under their exact name: the caller may have checked where
    // that name leads, not where another one does.
    const QDir dir = info.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return file;
}

bool isReadOnly(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

ProfileDocument load(const QString &file)
{
    QFile f(resolve(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ProfileDocument::fromBytes(f.readAll());
}

bool modify(const QString &file, const std::function<bool(ProfileDocument &)> &change)
{
    if (file.isEmpty())
        return false;
    const QString path = resolve(file);
    // The platform refused to write a read-only file; replacing it would not.
    if (isReadOnly(path))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        return false;
    ProfileDocument doc = load(path);
    if (!change(doc))
        return true;
    QSaveFile out(path);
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

// A section the file can hold: its header's name ends at the first "]".
bool isSectionName(const QString &section)
{
    return !section.trimmed().isEmpty() && !section.contains(u']') && !hasLineBreak(section);
}

// A key that reads back as itself, not as another key, a comment or a header.
bool isKeyName(const QString &key)
{
    const QString k = key.trimmed();
    return !k.isEmpty() && !k.contains(u'=') && !hasLineBreak(k) && !k.startsWith(u';') &&
           !k.startsWith(u'[');
}

bool isPairAt(const QString &text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += isPairAt(text, i) ? 2 : 1)
        ++count;
    return count;
}

// The first maxChars characters; a surrogate pair is one character, never split.
QString leftCharacters(const QString &text, qsizetype maxChars)
{
    qsizetype i = 0;
    for (qsizetype count = 0; count < maxChars && i < text.size(); ++count)
        i += isPairAt(text, i) ? 2 : 1;
    return text.left(i);
}

} // namespace

std::optional<QString> getItem(const QString &file, const QString &section, const QString &key)
{
    const auto v = load(file).value(section, key);
    if (!v || v->isEmpty())
        return std::nullopt;
    return leftCharacters(*v, kItemBufferChars - 1);
}

bool setItem(const QString &file, const QString &section, const QString &key, const QString &value)
{
    // A line break would split the entry and corrupt the lines after it.
    if (!isSectionName(section) || !isKeyName(key) || hasLineBreak(value))
        return false;
    return modify(file, [&](ProfileDocument &doc) {
        doc.setValue(section, key, value);
        return true;
    });
}

bool deleteEntry(const QString &file, const QString &section, const QString &key)
{
    if (!isSectionName(section) || !isKeyName(key))
        return false;
    if (!QFileInfo::exists(resolve(file)))
        return true;
    return modify(file, [&](ProfileDocument &doc) { return doc.removeKey(section, key); });
}

bool deleteSection(const QString &file, const QString &section)
{
    if (!isSectionName(section))
        return false;
    if (!QFileInfo::exists(resolve(file)))
        return true;
    return modify(file, [&](ProfileDocument &doc) { return doc.removeSection(section); });
}

SectionRead readSection(const QString &file, const QString &section, qsizetype bufferChars)
{
    SectionRead result;
    const auto lines = load(file).sectionLines(section);
    if (!lines)
        return result;
    result.found = true;
    // Each line takes its characters and a terminator; the list ends with one more.
    qsizetype room = bufferChars - 1;
    for (const QString &line : *lines) {
        const qsizetype length = characterCount(line);
        if (length + 1 <= room) {
            result.lines.append(line);
            room -= length + 1;
            continue;
        }
        result.truncated = true;
        if (room > 1)
            result.lines.append(leftCharacters(line, room - 1));
        break;
    }
    return result;
}

QStringList sectionNames(const QString &file)
{
    return load(file).sectionNames();
}

} // namespace zek::Profile
