/*
 * Keeps the ProgID-to-component map in INI-style registry files, plus the D-Bus activation files
 * that out-of-process entries need. Each lookup reparses the whole file: sections are matched by
 * name without regard to case, and toEntry turns the matching section into an entry, or into
 * nothing when it is incomplete. find checks the user file before the program directory's file.
 * Registering validates the entry, replaces any same-named sections, saves the file and writes the
 * activation file. Unregistering removes the sections and deletes the activation file once no
 * remaining entry uses that service.
 */
#include "ComponentRegistry.h"

#include "ComponentsLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace qc {
namespace {

// Matched without regard to case when read, and written in exactly this spelling.
const QString kInProcess = QStringLiteral("InProcess");
const QString kOutOfProcess = QStringLiteral("OutOfProcess");

// One section of a registry file: its name, and its keys in upper case.
struct Section
{
    QString name;
    QHash<QString, QString> values;
    // firstLine and endLine bound the section's lines, header included, so withoutSection can cut
    // it out whole, together with its comments and blank lines.
    qsizetype firstLine = 0; // the header's line
    qsizetype endLine = 0;   // the line after the section's last
};

// A missing or unreadable file reads as no lines, so find sees no entry and registerEntry starts a
// new file. The empty piece after the final newline is dropped; otherwise every save would add a
// blank line.
QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The sections in file order. Comments (";", "#") and lines without "=" are no entries.
QList<Section> parse(const QStringList &lines)
{
    QList<Section> sections;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'[')) {
            if (!sections.isEmpty())
                sections.last().endLine = i;
            // The name runs from after "[" to the first "]", or to the line's end when there is
            // none, and is then trimmed: "[ My.Calc ]" gives "My.Calc". endLine is the file's end
            // until a later header closes the section.
            const qsizetype close = line.indexOf(u']');
            sections.append({line.mid(1, close < 0 ? -1 : close - 1).trimmed(), {}, i, lines.size()});
            continue;
        }
        if (sections.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // eq is -1 when there is no "=" and 0 when the key is empty; both kinds of line are
        // skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        // Within one section, the first value of a repeated key wins.
        if (!sections.last().values.contains(key))
            sections.last().values.insert(key, line.mid(eq + 1).trimmed());
    }
    if (!sections.isEmpty())
        sections.last().endLine = lines.size();
    return sections;
}

const Section *findSection(const QList<Section> &sections, const QString &progId)
{
    // The first matching section wins, so find never reads a later duplicate section.
    for (const Section &s : sections) {
        if (s.name.compare(progId, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

// Arguments as quoted() writes them: separated by blanks, grouped by double
// quotes, a backslash taking the next character as it is.
QStringList splitArguments(const QString &text)
{
    // Example: a "b c" d\"e gives a, b c and d"e. A pair of quotes alone still marks an argument,
    // so "" yields one empty argument, which is what quoted() writes for an empty string.
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' && i + 1 < text.size()) {
            current += text.at(++i);
            inArgument = true;
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            inArgument = true;
        } else if (c.isSpace() && !inQuotes) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

std::optional<ComponentEntry> toEntry(const Section &section)
{
    ComponentEntry entry;
    entry.progId = section.name;
    // A missing or unknown Type yields no entry. InProcess needs Library; OutOfProcess needs
    // Service and Class, while Program and Arguments may be empty here.
    const QString type = section.values.value(QStringLiteral("TYPE"));
    if (type.compare(kInProcess, Qt::CaseInsensitive) == 0) {
        entry.kind = ComponentEntry::Kind::InProcess;
        entry.library = section.values.value(QStringLiteral("LIBRARY"));
        if (entry.library.isEmpty())
            return std::nullopt;
        return entry;
    }
    if (type.compare(kOutOfProcess, Qt::CaseInsensitive) == 0) {
        entry.kind = ComponentEntry::Kind::OutOfProcess;
        entry.service = section.values.value(QStringLiteral("SERVICE"));
        entry.className = section.values.value(QStringLiteral("CLASS"));
        entry.program = section.values.value(QStringLiteral("PROGRAM"));
        entry.arguments = splitArguments(section.values.value(QStringLiteral("ARGUMENTS")));
        if (entry.service.isEmpty() || entry.className.isEmpty())
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

std::optional<ComponentEntry> findIn(const QString &file, const QString &progId)
{
    if (file.isEmpty())
        return std::nullopt;
    const QList<Section> sections = parse(readLines(file));
    const Section *section = findSection(sections, progId);
    if (!section)
        return std::nullopt;
    std::optional<ComponentEntry> entry = toEntry(*section);
    // An incomplete section counts as absent, so find logs it and goes on to the program
    // directory's file.
    if (!entry)
        qCWarning(lcComponents) << "The entry" << progId << "in" << file << "is incomplete";
    return entry;
}

// One argument as a shell-like parser (dbus-daemon's Exec=, splitArguments) reads it back.
QString quoted(const QString &argument)
{
    // Text made only of these characters is written as it is. Anything else, including the empty
    // string, is wrapped in double quotes with ", \, $ and ` backslashed: my file becomes "my
    // file" and a"b becomes "a\"b".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString q = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'\\' || c == u'$' || c == u'`')
            q += u'\\';
        q += c;
    }
    return q + u'"';
}

QString commandLine(const ComponentEntry &entry)
{
    QStringList parts{quoted(entry.program)};
    for (const QString &argument : entry.arguments)
        parts << quoted(argument);
    return parts.join(u' ');
}

// Always returns false, so a caller can fail with a single return statement.
bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool saveText(const QString &file, const QString &text, QString *error)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return setError(error, QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    out.write(text.toUtf8());
    if (!out.commit())
        return setError(error, QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    return true;
}

// A bus name: dot-separated elements, so it can also name a file.
bool isServiceName(const QString &name)
{
    // Needs at least two elements, none starting with a digit: "org.example.Calc" passes, while
    // "Calc" and "org.9x" do not. No "/" can pass, and this matters because the name becomes part
    // of a file path.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

// Text that fits in one line of the file and cannot open a section.
bool isValue(const QString &text)
{
    // A line break would end the value early and could start a new section in the saved file.
    return !text.contains(u'\n') && !text.contains(u'\r');
}

bool isValidEntry(const ComponentEntry &entry, QString *error)
{
    const QString id = entry.progId;
    // Header names are trimmed and cut at "]" when read, so an id with padding or brackets would
    // not read back as it was written.
    if (id.trimmed().isEmpty() || id != id.trimmed() || id.contains(u'[') || id.contains(u']') ||
        id.contains(u'=') || !isValue(id))
        return setError(error, QStringLiteral("Not a ProgID: ") + id);
    QStringList values{entry.library, entry.service, entry.className, entry.program};
    values << entry.arguments;
    for (const QString &v : std::as_const(values)) {
        if (!isValue(v))
            return setError(error, QStringLiteral("A value of %1 spans lines").arg(id));
    }
    if (entry.kind == ComponentEntry::Kind::InProcess) {
        if (entry.library.isEmpty())
            return setError(error, QStringLiteral("%1 names no library").arg(id));
        return true;
    }
    if (!isServiceName(entry.service))
        return setError(error, QStringLiteral("%1 names no valid service: %2").arg(id, entry.service));
    if (entry.className.isEmpty() || entry.className.contains(u'/'))
        return setError(error, QStringLiteral("%1 names no class").arg(id));
    // An empty program is not absolute either, so it is refused too.
    if (!QFileInfo(entry.program).isAbsolute())
        return setError(error, QStringLiteral("%1: the server's program must be an absolute path").arg(id));
    return true;
}

QStringList sectionLines(const ComponentEntry &entry)
{
    // Keys are written in mixed case and parse upper-cases them, so they read back. The Arguments
    // line appears only when there are arguments, each one quoted so that splitArguments restores
    // it.
    QStringList lines{u'[' + entry.progId + u']'};
    if (entry.kind == ComponentEntry::Kind::InProcess) {
        lines << QStringLiteral("Type=") + kInProcess << QStringLiteral("Library=") + entry.library;
    } else {
        lines << QStringLiteral("Type=") + kOutOfProcess << QStringLiteral("Service=") + entry.service
              << QStringLiteral("Class=") + entry.className << QStringLiteral("Program=") + entry.program;
        if (!entry.arguments.isEmpty()) {
            QStringList args;
            for (const QString &a : entry.arguments)
                args << quoted(a);
            lines << QStringLiteral("Arguments=") + args.join(u' ');
        }
    }
    return lines;
}

QString joinLines(const QStringList &lines)
{
    return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
}

// The lines without the section, and the entry it held.
QStringList withoutSection(QStringList lines, const QString &progId, std::optional<ComponentEntry> *removed)
{
    const QList<Section> sections = parse(lines);
    // Walking from the end keeps the line ranges of earlier sections valid after a later one is
    // cut out. Every matching section is removed; removed takes the entry of the last complete one
    // in the file.
    for (qsizetype i = sections.size() - 1; i >= 0; --i) {
        const Section &s = sections.at(i);
        if (s.name.compare(progId, Qt::CaseInsensitive) != 0)
            continue;
        if (removed && !*removed)
            *removed = toEntry(s);
        lines.remove(s.firstLine, s.endLine - s.firstLine);
    }
    return lines;
}

bool writeActivationFile(const ComponentEntry &entry, QString *error)
{
    // Exec quotes the program and arguments through quoted(), the same quoting used for the
    // registry's Arguments line.
    const QString text = QStringLiteral("[D-BUS Service]\nName=") + entry.service +
                         QStringLiteral("\nExec=") + commandLine(entry) + u'\n';
    return saveText(ComponentRegistry::activationFile(entry.service), text, error);
}

} // namespace

ComponentRegistry::ComponentRegistry(QString programDir, QString userFile)
    : m_programDir(std::move(programDir)), m_userFile(std::move(userFile))
{
}

QString ComponentRegistry::userRegistryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/QuorCORVA/components.ini");
}

QString ComponentRegistry::programRegistryFile(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("components.ini"));
}

QString ComponentRegistry::activationFile(const QString &service)
{
    // The session bus looks for per-user service files in dbus-1/services under the data location;
    // each file is named after its service.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/dbus-1/services/") + service + QStringLiteral(".service");
}

std::optional<ComponentEntry> ComponentRegistry::find(const QString &progId) const
{
    if (progId.trimmed().isEmpty())
        return std::nullopt;
    // A complete user entry shadows the program directory's entry for the same ProgID.
    if (std::optional<ComponentEntry> entry = findIn(m_userFile, progId))
        return entry;
    return findIn(programRegistryFile(m_programDir), progId);
}

bool ComponentRegistry::registerEntry(const QString &file, const ComponentEntry &entry, QString *error)
{
    // Validation comes first, so an invalid entry leaves both files untouched.
    if (!isValidEntry(entry, error))
        return false;
    // Earlier sections for this ProgID are dropped, so registering again replaces the entry
    // instead of duplicating it.
    QStringList lines = withoutSection(readLines(file), entry.progId, nullptr);
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
        lines << QString();
    lines << sectionLines(entry);
    if (!saveText(file, joinLines(lines), error))
        return false;
    // The registry is saved before the activation file; if writing the activation file fails, the
    // entry stays registered and false is returned.
    if (entry.kind == ComponentEntry::Kind::OutOfProcess)
        return writeActivationFile(entry, error);
    return true;
}

bool ComponentRegistry::unregisterEntry(const QString &file, const QString &progId, QString *error)
{
    const QStringList before = readLines(file);
    std::optional<ComponentEntry> removed;
    const QStringList after = withoutSection(before, progId, &removed);
    // Only a changed file is written; a missing file or an unknown ProgID writes nothing.
    if (after.size() != before.size() && !saveText(file, joinLines(after), error))
        return false;
    // The activation file is touched only for a removed out-of-process entry whose service is a
    // valid name, because that name builds the file path.
    if (!removed || removed->kind != ComponentEntry::Kind::OutOfProcess || !isServiceName(removed->service))
        return true;
    // The activation file goes with the last entry served by that service.
    for (const Section &s : parse(after)) {
        const std::optional<ComponentEntry> other = toEntry(s);
        if (other && other->kind == ComponentEntry::Kind::OutOfProcess && other->service == removed->service)
            return true;
    }
    const QString activation = activationFile(removed->service);
    if (QFile::exists(activation) && !QFile::remove(activation))
        return setError(error, QStringLiteral("Cannot remove ") + activation);
    return true;
}

} // namespace qc
