/*
 * Resolves key names and virtual key codes to slots and holds KeyMap's two command tables. Names
 * map one-to-one onto slots through a static table, and its reverse serves saving and listing.
 * LoadKeyMap fills the active table from the profile section or the defaults. The editor works on
 * the edit table after copyActiveToEdit, and SaveKeyMap writes the edit table's differences back.
 * MapKeyToCommand looks up the active table for a pressed key, while KeyCommand splits and joins
 * the editor's prefixed command texts and gathers help topics.
 */
#include "KeyMap.h"

#include "KeysLog.h"
#include "config/Preferences.h"

#include "ini/Profile.h"
#include "ini/ProfileDocument.h"
#include "ini/SectionCursor.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

const QString KeyMap::kSection = QStringLiteral("professional keys");

namespace {

// One entry of the name table: a key name as the file spells it, and its slot.
struct NamedSlot
{
    const char *name;
    int slot;
};

// The punctuation keys and the keypad's named keys.
constexpr NamedSlot kNamed[] = {
    {"`", 1},          {"-", 2},     {"EQUAL", 3},   {"[", 4},          {"]", 8},    {"\\", 9},
    {";", 12},         {"CR", 13},   {"'", 16},      {"COMMAR", 17},    {".", 18},   {"/", 19},
    {"MULTIPLY", 106}, {"ADD", 107}, {"ENTER", 108}, {"SUBTRACT", 109}, {"N.", 110}, {"DIVIDE", 111},
};

// Built once on first use. For example, "F1" gives 112, "N3" gives 99, "7" gives 55 and "Q" gives
// 81. No two names share a slot, which nameOfSlot relies on.
const QHash<QString, int> &nameTable()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        for (const NamedSlot &n : kNamed)
            t.insert(QString::fromLatin1(n.name), n.slot);
        for (int i = 1; i <= 12; ++i)
            t.insert(QStringLiteral("F%1").arg(i), 111 + i);
        for (int i = 0; i <= 9; ++i) {
            t.insert(QString::number(i), 48 + i);
            t.insert(QStringLiteral("N%1").arg(i), 96 + i);
        }
        for (char c = 'A'; c <= 'Z'; ++c)
            t.insert(QString(QLatin1Char(c)), int(c));
        return t;
    }();
    return table;
}

// The punctuation keys' virtual codes and their slots.
int translatePunctuation(int keyCode)
{
    // Each case returns the slot that the same key holds under its name in kNamed; for example,
    // 186 gives 12, the slot of ";". Other codes pass through unchanged, and MapKeyToCommand
    // rejects those still above 127.
    switch (keyCode) {
    case 186:
        return 12;
    case 187:
        return 3;
    case 188:
        return 17;
    case 189:
        return 2;
    case 190:
        return 18;
    case 191:
        return 19;
    case 192:
        return 1;
    case 219:
        return 4;
    case 220:
        return 9;
    case 221:
        return 8;
    case 222:
        return 16;
    default:
        return keyCode;
    }
}

// Key codes that are never mapped: mouse buttons, Backspace, Tab, Clear, Shift,
// Ctrl, Alt, Pause (their slots hold punctuation keys).
bool neverMapped(int keyCode)
{
    // Without this, code 8 would read slot 8, which holds "]", and code 16 would read slot 16,
    // which holds "'".
    return (keyCode >= 1 && keyCode <= 4) || keyCode == 8 || keyCode == 9 || keyCode == 12 ||
           (keyCode >= 16 && keyCode <= 19);
}

// Matching is exact-case, and anything else gives 0. For example, "Shift" or an empty text gives
// 0, so "A,Shift" loads as plain A.
int modifierOf(const QString &text)
{
    if (text == QLatin1String("SHIFT"))
        return KeyMap::kShift;
    if (text == QLatin1String("CONTROL"))
        return KeyMap::kControl;
    if (text == QLatin1String("ALT"))
        return KeyMap::kAlt;
    return 0;
}

// A command holding a tab, newline or other control character is rejected on load.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The shift states the file and the dialogs use; the others have no modifier text.
constexpr int kFileShifts[] = {0, KeyMap::kShift, KeyMap::kControl, KeyMap::kAlt};

struct DefaultEntry
{
    int slot;
    int shift;
    const char *command;
};

// The shift column is only 0 or 1, and the slots are F2..F12 (113..123) and keypad ENTER (108), so
// putDefaultMap can index without a range check.
constexpr DefaultEntry kDefaultMap[] = {
    {113, 0, "IAUD|[ItemID]"}, {113, 1, "DATT|[ItemID]"}, {114, 0, "ACTN"}, {114, 1, "CMND"},
    {115, 0, "IWRK"},          {115, 1, "EWRK"},          {116, 0, "PAGF"}, {116, 1, "PAGB"},
    {117, 0, "NEXT"},          {118, 0, "BACK"},          {119, 0, "APPR"}, {122, 0, "PRTL"},
    {123, 0, "GOTOWB"},        {108, 0, "ENTR"},
};

} // namespace

// Exact case: "f1" gives nullopt, and no name gives slot 0.
std::optional<int> KeyMap::slotOfName(const QString &name)
{
    const auto found = nameTable().constFind(name);
    if (found == nameTable().constEnd())
        return std::nullopt;
    return *found;
}

QString KeyMap::nameOfSlot(int slot)
{
    // This is the reverse of nameTable, built once, and it is one-to-one because no slot has two
    // names. Slots with no name, such as 0, 5..7, 10 and 11, give "".
    static const QHash<int, QString> names = [] {
        QHash<int, QString> t;
        for (auto it = nameTable().cbegin(); it != nameTable().cend(); ++it)
            t.insert(it.value(), it.key());
        return t;
    }();
    return names.value(slot);
}

QString KeyMap::modifierText(int shift)
{
    switch (shift) {
    case kShift:
        return QStringLiteral(",SHIFT");
    case kControl:
        return QStringLiteral(",CONTROL");
    case kAlt:
        return QStringLiteral(",ALT");
    default:
        return QString();
    }
}

// This guards the accessors only; LoadKeyMap, SaveKeyMap and MapKeyToCommand index directly after
// their own checks.
bool KeyMap::inRange(int shift, int slot)
{
    return shift >= 0 && shift < kShiftStates && slot >= 0 && slot < kSlots;
}

QString KeyMap::active(int shift, int slot) const
{
    return inRange(shift, slot) ? m_active[shift][slot] : QString();
}

void KeyMap::setActive(int shift, int slot, const QString &command)
{
    if (inRange(shift, slot))
        m_active[shift][slot] = command;
}

QString KeyMap::edited(int shift, int slot) const
{
    return inRange(shift, slot) ? m_edit[shift][slot] : QString();
}

void KeyMap::setEdited(int shift, int slot, const QString &command)
{
    if (inRange(shift, slot))
        m_edit[shift][slot] = command;
}

// Only shifts 0, 1, 2 and 4 are restored, so an edit in a combined state such as Shift+Ctrl (3)
// stays.
void KeyMap::undoKey(int slot)
{
    for (int shift : kFileShifts)
        setEdited(shift, slot, active(shift, slot));
}

// Overwrites just the default entries and leaves every other active entry as it was.
void KeyMap::putDefaultMap()
{
    for (const DefaultEntry &e : kDefaultMap)
        m_active[e.shift][e.slot] = QString::fromLatin1(e.command);
}

// Existence is checked on the path Profile::resolve gives. Active entries from before are kept
// unless the file gives the same key.
void KeyMap::LoadKeyMap(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(zek::Profile::resolve(file))) {
        putDefaultMap();
        return;
    }
    zek::SectionCursor cursor;
    // A read that yields 0 entries falls back to the defaults, as a missing file does.
    if (cursor.read(file, kSection) == 0) {
        putDefaultMap();
        return;
    }
    // A key given twice: the first entry counts, as for every other read of
    // the file, so that a save (which changes the first) is what loads next.
    std::array<std::array<bool, kSlots>, kShiftStates> given{};
    QString key, value;
    // A continue still runs next(), so a skipped entry does not end the walk; the loop stops when
    // current() or next() fails.
    for (bool more = true; more && cursor.current(&key, &value); more = cursor.next()) {
        const qsizetype comma = key.indexOf(u',');
        const QString name = comma < 0 ? key : key.left(comma);
        // For example, "F5,SHIFT" gives name F5, shift 1 and slot 116, while "F5,META" gives shift
        // 0.
        const int shift = comma < 0 ? 0 : modifierOf(key.mid(comma + 1));
        const std::optional<int> slot = slotOfName(name);
        // An unknown name would land in slot 0, which plain C, V and X look up.
        if (!slot) {
            qCWarning(lcKeys) << "keyboard map: no key named" << name << "- entry skipped";
            continue;
        }
        if (hasControlCharacter(value)) {
            qCWarning(lcKeys) << "keyboard map: the command of" << key
                              << "holds control characters - entry skipped";
            continue;
        }
        if (given[shift][*slot]) {
            qCWarning(lcKeys) << "keyboard map:" << key << "is given again - the first entry counts";
            continue;
        }
        given[shift][*slot] = true;
        m_active[shift][*slot] = value;
    }
}

std::optional<QString> KeyMap::savePath(const QString &preference, const QString &programDir)
{
    if (Preferences::isUsableFilePath(preference))
        return preference;
    // The fallback is a plain concatenation, so programDir must end with a separator.
    const QString fallback = programDir + QStringLiteral("Kbrdcva.ini");
    if (Preferences::isUsableFilePath(fallback))
        return fallback;
    return std::nullopt;
}

bool KeyMap::SaveKeyMap(const QString &file) const
{
    // Taken before modify runs, so it tells whether the file existed before this save.
    const bool exists = QFileInfo::exists(zek::Profile::resolve(file));
    return zek::Profile::modify(file, [&](zek::ProfileDocument &doc) {
        bool changed = false;
        for (int slot = 0; slot < kSlots; ++slot) {
            const QString name = nameOfSlot(slot);
            if (name.isEmpty())
                continue;
            // Only the four file shifts are written, so entries in combined states never reach the
            // file.
            for (int shift : kFileShifts) {
                const QString &value = m_edit[shift][slot];
                // For an existing file, only entries the editor changed are written, and a cleared
                // entry is written as an empty value; for example, F5 edited from "PAGF" to ""
                // writes "F5=". For a new file, every non-empty edit entry is written.
                const bool write = exists ? value != m_active[shift][slot] : !value.isEmpty();
                if (!write)
                    continue;
                // "[" and ";" start a header and a comment: no file can hold them as keys.
                if (name.startsWith(u'[') || name.startsWith(u';')) {
                    qCWarning(lcKeys) << "keyboard map: the key" << name << "cannot be written to a file";
                    continue;
                }
                doc.setValue(kSection, name + modifierText(shift), value);
                changed = true;
            }
        }
        // changed stays false when every entry was unchanged or skipped.
        return changed;
    });
}

QString KeyMap::MapKeyToCommand(int keyCode, int shift) const
{
    if (shift < 0 || shift >= kShiftStates)
        return QString();
    // Copy, paste and cut stay the editor's.
    if (keyCode == 67 || keyCode == 86 || keyCode == 88) {
        if (shift == kControl)
            return QString();
        // Plain, Shift and Alt C, V and X read slot 0, which no key name reaches, so the file
        // cannot map them.
        keyCode = 0;
    }
    if (neverMapped(keyCode))
        return QString();
    // For example, 186 becomes slot 12, 65 (A) stays 65, and 200 passes through and fails the
    // range check below.
    const int slot = translatePunctuation(keyCode);
    if (slot < 0 || slot >= kSlots)
        return QString();
    return m_active[shift][slot];
}

bool KeyMap::capturesKeypadEnter() const
{
    // A command of only spaces counts as none and captures nothing.
    return !m_active[0][kKeypadEnterSlot].trimmed().isEmpty();
}

bool KeyMap::capturesEnter() const
{
    return !m_active[0][kEnterSlot].trimmed().isEmpty();
}

// Unlike saving, all eight shift states are listed; combined states such as 3 or 6 get an empty
// secondary text.
QList<KeyMap::Listing> KeyMap::listing() const
{
    static const QString secondary[kShiftStates] = {
        QString(), QStringLiteral("SHIFT"), QStringLiteral("CONTROL"), QString(), QStringLiteral("ALT")};
    QList<Listing> rows;
    for (int slot = 0; slot < kSlots; ++slot) {
        const QString name = nameOfSlot(slot);
        if (name.isEmpty())
            continue;
        for (int shift = 0; shift < kShiftStates; ++shift) {
            if (!m_active[shift][slot].isEmpty())
                rows.append({name, secondary[shift], m_active[shift][slot]});
        }
    }
    return rows;
}

namespace KeyCommand {

namespace {

// Indexed by Kind, so its order must follow the enum: Quor, Help, Menu, Http.
const char *const kPrefixes[] = {"QUOR:", "HELP:", "MENU:", "HTTP://"};

} // namespace

Split split(const QString &command)
{
    const auto starts = [&](const char *prefix) {
        return command.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    if (starts("QUOR:"))
        return {Kind::Quor, command.mid(5)};
    if (starts("HELP:"))
        return {Kind::Help, command.mid(5)};
    if (starts("MENU:"))
        return {Kind::Menu, command.mid(5)};
    if (starts("HTTP:"))
        return {Kind::Http, command.mid(7)};
    return {Kind::Quor, command};
}

QString join(Kind kind, const QString &text)
{
    if (text.isEmpty())
        return QString();
    return QLatin1String(kPrefixes[int(kind)]) + text;
}

QStringList choices(Kind kind)
{
    switch (kind) {
    case Kind::Quor:
        return {"ACTN",          "APPR", "BACK",          "CMND", "DATT|[ItemID]",
                "ENTR",          "EWRK", "GOTOWB",        "HLPF", "IAUD|[ItemID]",
                "IATT|[ItemID]", "IDIS", "IUPD|[ItemID]", "IWRK", "LOCK",
                "MCHA|[ItemID]", "MSGF", "MSGT",          "NEXT", "NEXTA",
                "PAGB",          "PAGF", "PRTP",          "STAK", "STOP"};
    case Kind::Help:
        return {}; // the installed help's own topics: helpTopics
    case Kind::Menu:
        return {"File|Open",      "File|PrintSetup", "File|Print",      "File|Exit",     "Edit|Cut",
                "Edit|Copy",      "Edit|Paste",      "Edit|Scratchpad", "Edit|Snapshot", "Tools|Logging",
                "Tools|Opertree", "Tools|Pointtree", "Tools|Wizard",    "Tools|Timing",  "Tools|WfTrace",
                "Pref|User",      "Pref|WA",         "Help|About"};
    case Kind::Http:
        return {"www.example.com", "www.example.org", "www.example.net", "example.com/help",
                "example.org/news"};
    }
    return {};
}

QStringList helpTopics(const QStringList &folders, int limit)
{
    QStringList topics;
    // The book is the outer loop, so every PROHELP topic comes before any WBHELP topic.
    for (const char *book : {"PROHELP", "WBHELP"}) {
        for (const QString &folder : folders) {
            if (folder.isEmpty())
                continue;
            // The help folder may be spelt in any case.
            const QStringList dirs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &dir : dirs) {
                if (dir.compare(QLatin1String(book), Qt::CaseInsensitive) != 0)
                    continue;
                // Pages are searched in all subfolders and named relative to the help folder, as
                // in "sub/keys.htm".
                const QDir root(QDir(folder).filePath(dir));
                QStringList pages;
                QDirIterator it(root.path(), {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    pages << root.relativeFilePath(it.next());
                pages.sort(Qt::CaseInsensitive);
                for (const QString &page : std::as_const(pages)) {
                    // The topic uses the book name in capitals, whatever the folder's spelling.
                    const QString topic = QLatin1String(book) + QStringLiteral(".CHM?") + page;
                    // Checked before adding, so the list stops at exactly limit. A page found
                    // under two folders is listed once, compared without case.
                    if (topics.size() >= limit)
                        return topics;
                    if (!topics.contains(topic, Qt::CaseInsensitive))
                        topics << topic;
                }
            }
        }
    }
    return topics;
}

} // namespace KeyCommand
