#pragma once

#include "menus/ServerMenus.h"
#include "menus/ToolbarDefinition.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QTabBar;
class ToolbarPictures;
class QToolBar;
class QWidget;
class ScreenSession;
struct SessionCall;

// The main frame's host-defined tools: the eight server menus, the main
// toolbar and the caption-button toolbar, and the right and bottom tab strips.
// Built from the window-free models of menus/, every click goes to the
// current session's command entry.
class ServerTools : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QMenuBar *menuBar;
        QAction *menusBefore; // the server menus go in front of this one (the window menu)
        QToolBar *Toolbar1;
        QToolBar *toolBut;
        QTabBar *tabsRight;
        QTabBar *tabsBottom;
        QWidget *panelRight;
        QWidget *panelBottom;
    };

    // workDir: where button files lie. currentSession: the session clicks go to
    // (nullptr: none, the click does nothing). toolbarsOn: the toolbar
    // preference; off, the toolbars are neither cleared nor built.
    ServerTools(Widgets widgets, QString workDir, std::function<ScreenSession *()> currentSession,
                bool toolbarsOn, QObject *parent = nullptr);

    // Clears the server menus and loads the menu file (nothing when it cannot be read).
    void loadMenuFile(const QString &path);
    // The toolbar set of SETGUI: name, definition and the button file's name.
    void set_gui(const QString &toolname, const QString &tooldata, const QString &btnFile);
    void DefaultToolbar();
    // The buttons of the main toolbar follow the connection.
    void setToolbarEnabled(bool enabled);

    const ServerMenus &menus() const { return m_menus; }
    QMenu *menu(int slot) const { return mnuMenu.at(size_t(slot)); }
    // The tab-strip panels shown last: 1 right, 2 bottom.
    int panelMask() const { return m_lastMask; }

Q_SIGNALS:
    // The side panels changed their visibility.
    void panelsChanged();

private:
    void showMenus();
    void ShowAppletToolbar(const QString &toolname, const QString &tooldata);
    // Pictures the host names are looked for in the session directory's toolbar folder.
    void BuildToolbar(const QList<ToolbarEntry> &entries, const QString &sessionDir);
    // The toolbar's action at index, of the kind asked for: reused or made.
    QAction *toolbarSlot(QToolBar *bar, qsizetype index, bool separator);
    QIcon picture(const ToolbarPictures &pictures, const QString &key);
    int createButtons(const QString &btnFile);
    void menuItemChosen(int slot, int index);
    QString send(const SessionCall &call);

    Widgets w;
    QString m_workDir;
    std::function<ScreenSession *()> m_currentSession;
    bool m_toolbarsOn;
    ServerMenus m_menus;
    std::array<QMenu *, ServerMenus::kMenus> mnuMenu{};
    QString m_toolbarTag;
    bool m_toolbarEnabled = true;
    int m_lastMask = 0;
    QHash<QString, QIcon> m_images;         // the tool image list: artwork keys
    mutable QHash<QString, QIcon> m_loaded; // pictures read from the session's folder, by file
};
