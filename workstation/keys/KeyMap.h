#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The keyboard map: a command for a key in a shift state (1 Shift, 2 Ctrl,
// 4 Alt), kept in "Kbrdcva.ini", section "professional keys":
//   entry    := name ("," modifier)? "=" command
//   name     := F1..F12 | 0..9 | A..Z | N0..N9 | CR | ENTER | EQUAL | COMMAR | MULTIPLY | ADD |
//               SUBTRACT | N. | DIVIDE | ` | - | [ | ] | \ | ; | ' | . | /      (exact case)
//   modifier := SHIFT | CONTROL | ALT                        (exact case; anything else is none)
// Keys live in slots 0..127: mostly the platform's virtual key codes, the
// punctuation keys (whose codes lie above 127) in slots no mappable key uses.
//
// Two tables: the active map that key lookups use, and the edit map of the
// editor dialog.
class KeyMap
{
public:
    static constexpr int kSlots = 128;
    static constexpr int kShiftStates = 8;
    static constexpr int kShift = 1;
    static constexpr int kControl = 2;
    static constexpr int kAlt = 4;
    static constexpr int kEnterSlot = 13;        // CR
    static constexpr int kKeypadEnterSlot = 108; // ENTER
    static const QString kSection;               // "professional keys"

    // The slot of a key name; nullopt for a name not in the table.
    static std::optional<int> slotOfName(const QString &name);
    // The key name of a slot; "" for a slot no key uses.
    static QString nameOfSlot(int slot);
    // ",SHIFT", ",CONTROL", ",ALT" for 1, 2, 4; "" otherwise.
    static QString modifierText(int shift);

    // Reads the file into the active map (adding to it; a missing file or an
    // empty section gives the default map). Entries on unknown key names,
    // with control characters in the command, or on a key already given are
    // skipped with a trace line.
    void LoadKeyMap(const QString &file);
    // Where a save goes: the preference when it is a usable file path, else
    // "Kbrdcva.ini" in the program directory when that is; nullopt for neither.
    static std::optional<QString> savePath(const QString &preference, const QString &programDir);
    // Writes the edit map's changes to file (an existing file) or its non-empty
    // entries (a new file) in one atomic replace; false when nothing could be written.
    bool SaveKeyMap(const QString &file) const;
    // "" for none.
    QString MapKeyToCommand(int keyCode, int shift) const;

    // What the keyboard hook captures: a non-blank unshifted command on keypad
    // Enter, on Enter.
    bool capturesKeypadEnter() const;
    bool capturesEnter() const;

    void putDefaultMap();
    QString active(int shift, int slot) const;
    void setActive(int shift, int slot, const QString &command);
    QString edited(int shift, int slot) const;
    void setEdited(int shift, int slot, const QString &command);
    // The editor starts from the active map.
    void copyActiveToEdit() { m_edit = m_active; }
    // "Undo Key Change": the key's four entries back from the active map.
    void undoKey(int slot);

    // One line of the key list: "Primary Key", "Secondary Key", "Action".
    struct Listing
    {
        QString primary;
        QString secondary;
        QString action;
        bool operator==(const Listing &) const = default;
    };
    // Every named slot with a non-empty active entry, in slot and shift order.
    QList<Listing> listing() const;

private:
    using Table = std::array<std::array<QString, kSlots>, kShiftStates>;
    static bool inRange(int shift, int slot);

    Table m_active;
    Table m_edit;
};

// The editor's kinds of command and the prefix each stands for.
namespace KeyCommand {

enum class Kind
{
    Quor,
    Help,
    Menu,
    Http
};

struct Split
{
    Kind kind = Kind::Quor;
    QString text;
    bool operator==(const Split &) const = default;
};

// "QUOR:", "HELP:", "MENU:" select their kind and keep the text after 5
// characters; "HTTP:" selects Http and keeps the text after "HTTP://";
// anything else is Quor with the whole value.
Split split(const QString &command);
// The prefix + text; an empty text gives "" (the entry is cleared).
QString join(Kind kind, const QString &text);
// The choices the editor offers for a kind.
QStringList choices(Kind kind);
// The topics of the program help ("PROHELP") and the workbench help
// ("WBHELP"): the pages of those help folders inside the given folders, as a
// help key names them ("PROHELP.CHM?keys.htm"); at most limit of them.
QStringList helpTopics(const QStringList &folders, int limit = 500);

} // namespace KeyCommand
