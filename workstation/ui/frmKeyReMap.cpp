/*
 * Builds the keyboard map editor and the read-only key list. The editor shows an on-screen
 * keyboard of 14 buttons, each choosing a slot, and four frames, one per shift state, where a kind
 * combo and an editable command combo describe the entry for that slot. Choosing a key first
 * stores the frames into the edit map for the previous slot, then loads the new slot's entries
 * into the frames. OK stores the shown key, saves the map to a path taken from the preferences,
 * warns if that fails, and reloads the frame's map. frmKeyList copies map.listing() rows into a
 * three-column table.
 */
#include "frmKeyReMap.h"

#include "config/Preferences.h"
#include "core/Prompter.h"
#include "mainwindow/frmMDIFrame.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One on-screen key: its caption, and the slot used as the map index and in the button's object
// name.
struct KeyButton
{
    const char *caption;
    int slot;
};

// The on-screen keys: the function row, Enter and keypad Enter. F10 stays the
// platform's menu key and cannot be mapped here.
constexpr KeyButton kKeys[] = {
    {"F1", 112}, {"F2", 113}, {"F3", 114},  {"F4", 115},  {"F5", 116},  {"F6", 117},   {"F7", 118},
    {"F8", 119}, {"F9", 120}, {"F10", 121}, {"F11", 122}, {"F12", 123}, {"Enter", 13}, {"Keypad Enter", 108},
};

// Order must match KeyCommand::Kind, because combo indexes are cast to Kind and back.
const char *const kKinds[] = {"Quor", "Help", "Menu", "HTTP"};

} // namespace

// m_map is a reference to the frame's own key map, so edits go straight into it, not into a copy.
frmKeyReMap::frmKeyReMap(frmMDIFrame &frame, const Preferences &prefs, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_frame(frame), m_prefs(prefs), m_prompter(prompter), m_map(frame.keyMap())
{
    setObjectName(QStringLiteral("frmKeyReMap"));
    setWindowTitle(QStringLiteral("Keyboard Map"));
    auto *layout = new QVBoxLayout(this);

    auto *keyboard = new QGridLayout;
    int column = 0;
    for (const KeyButton &k : kKeys) {
        auto *button = new QPushButton(QLatin1String(k.caption), this);
        button->setObjectName(QStringLiteral("key") + QString::number(k.slot));
        button->setEnabled(k.slot != 121);
        connect(button, &QPushButton::clicked, this, [this, slot = k.slot] { chooseKey(slot); });
        // Twelve buttons per row: F1 to F12 fill row 0, then Enter goes to (1,0) and Keypad Enter
        // goes to (1,1).
        keyboard->addWidget(button, column / 12, column % 12);
        ++column;
    }
    layout->addLayout(keyboard);
    m_keyName = new QLabel(this);
    m_keyName->setObjectName(QStringLiteral("lblKey"));
    layout->addWidget(m_keyName);

    const char *const titles[] = {"Unshifted", "Shifted", "Control", "ALT"};
    // Index i pairs titles[i] with shifts[i], so the Unshifted frame uses shift 0.
    const int shifts[] = {0, KeyMap::kShift, KeyMap::kControl, KeyMap::kAlt};
    auto *frames = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        ShiftFrame &f = m_frames[i];
        f.shift = shifts[i];
        f.box = new QGroupBox(QLatin1String(titles[i]), this);
        f.box->setObjectName(QStringLiteral("fra") + QLatin1String(titles[i]));
        f.kind = new QComboBox(f.box);
        for (const char *kind : kKinds)
            f.kind->addItem(QLatin1String(kind));
        f.command = new QComboBox(f.box);
        f.command->setEditable(true);
        f.command->setMinimumContentsLength(24);
        auto *row = new QVBoxLayout(f.box);
        row->addWidget(f.kind);
        row->addWidget(f.command);
        // The frames stay disabled until a key is chosen; showKey enables them.
        f.box->setEnabled(false);
        fillChoices(f);
        // fillChoices clears the command combo and blanks its text, so the typed command is saved
        // first and put back afterwards.
        connect(f.kind, &QComboBox::activated, this, [this, i] {
            const QString text = m_frames[i].command->currentText();
            fillChoices(m_frames[i]);
            m_frames[i].command->setEditText(text);
        });
        frames->addWidget(f.box, i / 2, i % 2);
    }
    layout->addLayout(frames);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *undo = buttons->addButton(QStringLiteral("&Undo Key Change"), QDialogButtonBox::ActionRole);
    auto *list = buttons->addButton(QStringLiteral("&List Keys..."), QDialogButtonBox::ActionRole);
    connect(undo, &QPushButton::clicked, this, &frmKeyReMap::undoKeyChange);
    connect(list, &QPushButton::clicked, this, [this] {
        // WA_DeleteOnClose frees the list when it closes; open() returns without waiting.
        auto *dialog = new frmKeyList(m_map, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &frmKeyReMap::acceptChanges);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The map is reloaded and the active map is copied into the edit map, so editing starts from
    // the loaded entries.
    m_frame.LoadKeyMap();
    m_map.copyActiveToEdit();
}

void frmKeyReMap::fillChoices(ShiftFrame &f)
{
    f.command->clear();
    const auto kind = KeyCommand::Kind(f.kind->currentIndex());
    // Help keys name the topics of the help that is there.
    f.command->addItems(kind == KeyCommand::Kind::Help ? KeyCommand::helpTopics({m_prefs.helpHome()})
                                                       : KeyCommand::choices(kind));
    // Leaves the edit box empty. Callers that want text keep it set afterwards.
    f.command->setEditText(QString());
}

void frmKeyReMap::chooseKey(int slot)
{
    // Stores before m_slot changes, so the frames' contents go to the key that was being edited.
    storeKey();
    m_slot = slot;
    showKey();
}

void frmKeyReMap::storeKey()
{
    // m_slot is -1 until a key is first chosen, so there is nothing to store yet.
    if (m_slot < 0)
        return;
    for (const ShiftFrame &f : m_frames) {
        const QString text = f.command->currentText();
        m_map.setEdited(f.shift, m_slot, KeyCommand::join(KeyCommand::Kind(f.kind->currentIndex()), text));
    }
}

void frmKeyReMap::showKey()
{
    m_keyName->setText(KeyMap::nameOfSlot(m_slot));
    for (ShiftFrame &f : m_frames) {
        // The ALT frame stays off for the keys this dialog offers.
        f.box->setEnabled(f.shift != KeyMap::kAlt);
        // The kind must be set before fillChoices, which reads it. The text must be set after
        // fillChoices, which blanks it.
        const KeyCommand::Split entry = KeyCommand::split(m_map.edited(f.shift, m_slot));
        f.kind->setCurrentIndex(int(entry.kind));
        fillChoices(f);
        f.command->setEditText(entry.text);
    }
}

void frmKeyReMap::undoKeyChange()
{
    if (m_slot < 0)
        return;
    // Resets this slot only. showKey then redraws the frames from the restored entries.
    m_map.undoKey(m_slot);
    showKey();
}

void frmKeyReMap::acceptChanges()
{
    // Picks up frame edits for the shown key that were not stored when no other key was chosen.
    storeKey();
    const std::optional<QString> path = KeyMap::savePath(m_prefs.keymapFile(), m_prefs.programDir());
    // A missing path and a failed save both only warn. The map is still reloaded and the dialog
    // still accepts.
    if (!path || !m_map.SaveKeyMap(*path))
        m_prompter.inform(QStringLiteral("Keyboard Map not written"), QStringLiteral("Warning"),
                          Prompter::Icon::Warning);
    m_frame.LoadKeyMap();
    accept();
}

frmKeyList::frmKeyList(const KeyMap &map, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeyList"));
    setWindowTitle(QStringLiteral("Keyboard Map"));
    const QList<KeyMap::Listing> rows = map.listing();
    // The table is sized to one row per listing entry and three columns before the rows are
    // filled.
    auto *table = new QTableWidget(int(rows.size()), 3, this);
    table->setObjectName(QStringLiteral("lstKeys"));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Primary Key"), QStringLiteral("Secondary Key"), QStringLiteral("Action")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(rows[r].primary));
        table->setItem(r, 1, new QTableWidgetItem(rows[r].secondary));
        table->setItem(r, 2, new QTableWidgetItem(rows[r].action));
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    resize(480, 360);
}
