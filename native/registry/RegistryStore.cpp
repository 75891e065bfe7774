/*
 * Keeps registry-style keys and values in one initialisation file: each key path becomes a
 * percent-escaped section name and each value an entry whose text starts with "dword:" or "sz:".
 * Reads load the whole file through Profile::load on every call. Writes go through
 * Profile::modify, which rewrites the file under its lock. set() creates a missing key and its
 * parents in one write, then stores the value in a second.
 */
#include "RegistryStore.h"

#include "ini/Profile.h"
#include "ini/ProfileDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace zek {

namespace {

// Escapes what the initialisation file grammar would read differently:
// separators, brackets, quotes, spaces at either end, line breaks.
QString escape(const QString &text, bool keepBackslash)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Each special character becomes one %XX per UTF-8 byte in upper-case hex: a space gives
        // "%20", "=" gives "%3D". "%" is escaped too, so unescape() gives back exactly the text
        // that went in.
        const bool special = u < 0x20 || u == 0x7F || u == u'%' || u == u'=' || u == u'[' || u == u']' ||
                             u == u';' || u == u'"' || u == u'\'' || u == u' ' ||
                             (u == u'\\' && !keepBackslash);
        if (!special) {
            out.append(c);
            continue;
        }
        for (const char b : QString(c).toUtf8())
            out +=
                QStringLiteral("%%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString unescape(const QString &text)
{
    // Every %XX is turned back into its byte before the bytes are read as UTF-8.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

QString sectionOf(const QString &path)
{
    // Backslashes stay in section names as the level separator, so "A\B C" becomes the section
    // "A\B%20C"; value names and texts get "\" as "%5C".
    return escape(path, true);
}

} // namespace

QString RegistryStore::defaultPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/Halvorn/QuorCORVA.ini");
}

RegistryStore::RegistryStore(QString file) : m_file(std::move(file)) {}

bool RegistryStore::createKey(const QString &path)
{
    if (path.isEmpty() || path.size() > kMaxPathLength)
        return false;
    // The store's directory is made first, so that the first write can create the file.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    return Profile::modify(m_file, [&](ProfileDocument &doc) {
        bool changed = false;
        const QStringList parts = path.split(u'\\');
        QString current;
        for (const QString &part : parts) {
            // Each prefix of the path is checked in turn: for "A\B" these are "A" and then "A\B",
            // so a parent is made before its child.
            current = current.isEmpty() ? part : current + u'\\' + part;
            if (!doc.sectionLines(sectionOf(current))) {
                // An empty section header marks a key without values.
                doc.setValue(sectionOf(current), QStringLiteral("@"), QString());
                // setValue is the only way the document adds a section, so a placeholder entry is
                // added and removed at once, leaving the bare header.
                doc.removeKey(sectionOf(current), QStringLiteral("@"));
                changed = true;
            }
        }
        return changed;
    });
}

bool RegistryStore::keyExists(const QString &path) const
{
    // A section with no entries still counts, since sectionLines gives an empty list for it rather
    // than nullopt.
    return Profile::load(m_file).sectionLines(sectionOf(path)).has_value();
}

long RegistryStore::deleteKeyTree(const QString &path)
{
    if (path.isEmpty())
        return kRegBadPathName;
    bool existed = false;
    const bool ok = Profile::modify(m_file, [&](ProfileDocument &doc) {
        const QString self = sectionOf(path);
        const QString below = self + u'\\';
        // sectionNames() returns a list made before the loop, so removing sections does not
        // disturb the walk.
        for (const QString &name : doc.sectionNames()) {
            // The added "\" keeps siblings out: deleting "A\B" removes "A\B" and "A\B\C" but not
            // "A\BC".
            if (name.compare(self, Qt::CaseInsensitive) == 0 || name.startsWith(below, Qt::CaseInsensitive)) {
                doc.removeSection(name);
                existed = true;
            }
        }
        return existed;
    });
    if (!ok)
        return kRegAccessDenied;
    return existed ? kRegSuccess : kRegFileNotFound;
}

long RegistryStore::query(const QString &path, const QString &name, QString *raw) const
{
    const ProfileDocument doc = Profile::load(m_file);
    // A missing key and a missing value give the same code.
    if (!doc.sectionLines(sectionOf(path)))
        return kRegFileNotFound;
    const auto v = doc.value(sectionOf(path), escape(name, false));
    if (!v)
        return kRegFileNotFound;
    *raw = *v;
    return kRegSuccess;
}

long RegistryStore::set(const QString &path, const QString &name, const QString &raw)
{
    if (path.size() > kMaxPathLength)
        return kRegBadPathName;
    // Creating a missing key is its own locked write, made before the one that sets the value.
    if (!keyExists(path) && !createKey(path))
        return kRegAccessDenied;
    const bool ok = Profile::modify(m_file, [&](ProfileDocument &doc) {
        doc.setValue(sectionOf(path), escape(name, false), raw);
        return true;
    });
    return ok ? kRegSuccess : kRegAccessDenied;
}

long RegistryStore::queryDword(const QString &path, const QString &name, std::uint32_t *value) const
{
    QString raw;
    if (const long rc = query(path, name, &raw); rc != kRegSuccess)
        return rc;
    // Numbers are stored in decimal after "dword:": "dword:42" gives 42, while "dword:4294967296"
    // fails the range check and gives kRegInvalidData.
    if (!raw.startsWith(QLatin1String("dword:")))
        return kRegInvalidData;
    bool ok = false;
    const qulonglong n = raw.mid(6).toULongLong(&ok);
    if (!ok || n > 0xFFFFFFFFull)
        return kRegInvalidData;
    *value = static_cast<std::uint32_t>(n);
    return kRegSuccess;
}

long RegistryStore::queryString(const QString &path, const QString &name, QString *value) const
{
    QString raw;
    if (const long rc = query(path, name, &raw); rc != kRegSuccess)
        return rc;
    // A text is unescaped after its "sz:" prefix; a number is refused; a value with neither prefix
    // is unescaped as it stands.
    if (raw.startsWith(QLatin1String("sz:")))
        *value = unescape(raw.mid(3));
    else if (raw.startsWith(QLatin1String("dword:")))
        return kRegInvalidData;
    else
        *value = unescape(raw);
    return kRegSuccess;
}

long RegistryStore::setDword(const QString &path, const QString &name, std::uint32_t value)
{
    return set(path, name, QStringLiteral("dword:%1").arg(value));
}

long RegistryStore::setString(const QString &path, const QString &name, const QString &value)
{
    // The escaped text holds no "=", ";", quote or space, so the file's trimming and quote removal
    // cannot change it on the way back.
    return set(path, name, QStringLiteral("sz:") + escape(value, false));
}

long RegistryStore::deleteValue(const QString &path, const QString &name)
{
    bool existed = false;
    const bool ok = Profile::modify(m_file, [&](ProfileDocument &doc) {
        // Only the first entry of that name is removed.
        existed = doc.removeKey(sectionOf(path), escape(name, false));
        return existed;
    });
    if (!ok)
        return kRegAccessDenied;
    return existed ? kRegSuccess : kRegFileNotFound;
}

} // namespace zek
