#pragma once

#include "keys/KeyMap.h"

#include <QDialog>
#include <array>

class frmMDIFrame;
class Preferences;
class Prompter;
class QComboBox;
class QGroupBox;
class QLabel;

// The keyboard map editor: keys of an on-screen keyboard, and for the chosen
// key one frame per shift state (Unshifted, Shifted, Control, ALT) with the
// kind of command and the command. Works on the main frame's edit map; OK
// saves the changes and loads the map again.
class frmKeyReMap : public QDialog
{
    Q_OBJECT
public:
    frmKeyReMap(frmMDIFrame &frame, const Preferences &prefs, Prompter &prompter, QWidget *parent = nullptr);

    // Stores the entries of the key being edited and shows slot's.
    void chooseKey(int slot);
    int currentKey() const { return m_slot; }
    // The key's four entries back from the active map.
    void undoKeyChange();
    // Stores, saves, loads the map again and closes.
    void acceptChanges();

private:
    struct ShiftFrame
    {
        int shift = 0;
        QGroupBox *box = nullptr;
        QComboBox *kind = nullptr;
        QComboBox *command = nullptr;
    };
    void storeKey();
    void showKey();
    void fillChoices(ShiftFrame &frame);

    frmMDIFrame &m_frame;
    const Preferences &m_prefs;
    Prompter &m_prompter;
    KeyMap &m_map;
    int m_slot = -1;
    QLabel *m_keyName = nullptr;
    std::array<ShiftFrame, 4> m_frames;
};

// The current keyboard map as a list: "Primary Key", "Secondary Key", "Action".
class frmKeyList : public QDialog
{
    Q_OBJECT
public:
    explicit frmKeyList(const KeyMap &map, QWidget *parent = nullptr);
};
