/*
 * Builds the main frame's host-defined menus, toolbars and side tab strips from the menu, toolbar
 * and button-file models, and sends every click to the current session as a command. The
 * constructor makes the hidden menu slots and the built-in picture list once. loadMenuFile fills
 * the slots. set_gui rebuilds the toolbars and tab strips and shows or hides the side panels by
 * the button file's mask. Actions are reused or trimmed in place, and click handlers look up the
 * key or model item only when clicked, so a rebuild caused by a click stays consistent.
 */
#include "ServerTools.h"

#include "MainWindowLog.h"
#include "menus/ButtonFile.h"
#include "menus/ItemCommand.h"
#include "menus/MenuFile.h"
#include "menus/ToolbarPictures.h"
#include "screen/ScreenSession.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>

namespace {

// The built-in pictures of the tool image list.
struct Artwork
{
    const char *key;
    QStyle::StandardPixmap pixmap;
};
// Each key maps to a style icon; these are the pictures picture() falls back to when the session
// folder has no file for a key.
const Artwork kArtwork[] = {
    {"APPR", QStyle::SP_DialogApplyButton},
    {"NEXT", QStyle::SP_ArrowForward},
    {"BACK", QStyle::SP_ArrowBack},
    {"CMND", QStyle::SP_CommandLink},
    {"GSYE", QStyle::SP_MessageBoxInformation},
    {"PAGF", QStyle::SP_ArrowDown},
    {"PAGB", QStyle::SP_ArrowUp},
    {"CAMERA", QStyle::SP_DesktopIcon},
    {"IFND", QStyle::SP_FileDialogContentsView},
    {"CLIP", QStyle::SP_FileDialogDetailedView},
    {"ACTION", QStyle::SP_MediaPlay},
    {"BULLET", QStyle::SP_DialogYesButton},
};

// Keeps the first `keep` actions of the widget and removes the rest. Its own
// actions go later: a click may be what rebuilds them, and the clicked action
// is still in its signal.
void trimActions(QWidget *widget, qsizetype keep)
{
    // A copy, because removeAction changes widget->actions() while the loop runs.
    const QList<QAction *> actions = widget->actions();
    for (qsizetype i = keep; i < actions.size(); ++i) {
        widget->removeAction(actions.at(i));
        // Only actions this widget owns are deleted; an action added from elsewhere is just
        // removed.
        if (actions.at(i)->parent() == widget)
            actions.at(i)->deleteLater();
    }
}

} // namespace

ServerTools::ServerTools(Widgets widgets, QString workDir, std::function<ScreenSession *()> currentSession,
                         bool toolbarsOn, QObject *parent)
    : QObject(parent), w(widgets), m_workDir(std::move(workDir)), m_currentSession(std::move(currentSession)),
      m_toolbarsOn(toolbarsOn)
{
    QStyle *style = QApplication::style();
    for (const Artwork &a : kArtwork)
        m_images.insert(QLatin1String(a.key), style->standardIcon(a.pixmap));
    // Every menu slot exists from the start, named mnuMenu1 upward, hidden and placed in front of
    // the window menu; showMenus later gives each its caption and visibility.
    for (int slot = 0; slot < ServerMenus::kMenus; ++slot) {
        auto *menu = new QMenu(w.menuBar);
        menu->setObjectName(QStringLiteral("mnuMenu") + QString::number(slot + 1));
        w.menuBar->insertMenu(w.menusBefore, menu);
        menu->menuAction()->setVisible(false);
        mnuMenu[size_t(slot)] = menu;
    }
    for (QTabBar *tabs : {w.tabsRight, w.tabsBottom}) {
        // tabBarClicked reports -1 for a click outside any tab; a tab's data holds the action its
        // button file gave it.
        connect(tabs, &QTabBar::tabBarClicked, this, [this, tabs](int index) {
            if (index >= 0)
                send(ItemCommand::sideTab(tabs->tabData(index).toString()));
        });
    }
}

void ServerTools::loadMenuFile(const QString &path)
{
    // The model is cleared before reading, so showMenus below still runs when the file cannot be
    // read.
    m_menus.ClearMenu();
    if (const auto records = MenuFile::read(path)) {
        // load returns the number of records it could not place in a menu slot; they are only
        // logged.
        const int dropped = m_menus.load(*records);
        if (dropped > 0)
            qCWarning(lcMainWindow) << "menu file" << path << ":" << dropped << "records have no place";
    }
    showMenus();
}

void ServerTools::showMenus()
{
    for (int slot = 0; slot < ServerMenus::kMenus; ++slot) {
        const ServerMenus::Menu &m = m_menus.menu(slot);
        QMenu *menu = mnuMenu[size_t(slot)];
        // All actions are rebuilt on each call; trimActions defers deletion, so a click that
        // reloads the menus does not delete the action still in its signal.
        trimActions(menu, 0);
        menu->setTitle(m.caption);
        menu->menuAction()->setVisible(m.visible);
        for (int i = 0; i < m.items.size(); ++i) {
            const ServerMenus::Item &item = m.items.at(i);
            QAction *a = menu->addAction(item.caption);
            a->setCheckable(true);
            a->setChecked(item.checked);
            a->setEnabled(item.enabled);
            // Slot and index are captured, not the item: menuItemChosen looks the item up in the
            // model at click time.
            connect(a, &QAction::triggered, this, [this, slot, i] { menuItemChosen(slot, i); });
        }
    }
}

void ServerTools::menuItemChosen(int slot, int index)
{
    // items refers into the model, so the checks after send see any menu file the command loaded.
    const QList<ServerMenus::Item> &items = m_menus.menu(slot).items;
    if (index >= items.size())
        return;
    // A copy, because send may reload the model and replace the item.
    const ServerMenus::Item chosen = items.at(index);
    const SessionCall call = ItemCommand::menuItem(chosen.tag, chosen.checked);
    const QString answer = send(call);
    // The command may have brought another menu file: then this item is gone.
    if (index >= items.size() || items.at(index).tag != chosen.tag)
        return;
    ServerMenus::Item &item = m_menus.item(slot, index);
    // The new checked state comes from the call and the session's answer, starting from the state
    // before the click.
    item.checked = ItemCommand::checkedAfter(call, answer, chosen.checked);
    // The action toggled itself; the model says what it shows.
    if (QAction *a = mnuMenu[size_t(slot)]->actions().value(index))
        a->setChecked(item.checked);
}

QString ServerTools::send(const SessionCall &call)
{
    // Without a current session the click is dropped and the answer is empty.
    ScreenSession *session = m_currentSession();
    if (!session)
        return QString();
    return session->Execute(call.operation, call.appletId, call.data);
}

void ServerTools::set_gui(const QString &toolname, const QString &tooldata, const QString &btnFile)
{
    // The toolbar is handled first; the tab strips then come from the button file, with mask 0
    // when no file is named.
    ShowAppletToolbar(toolname, tooldata);
    const int mask = btnFile.isEmpty() ? 0 : createButtons(btnFile);
    // Panels change only when the mask does: 3 shows both, 2 only the bottom, 1 only the right, 0
    // neither; going from 3 to 1 hides the bottom panel and emits panelsChanged once.
    if (mask == m_lastMask)
        return;
    m_lastMask = mask;
    w.panelBottom->setVisible(mask >= 2);
    w.panelRight->setVisible(mask % 2 == 1);
    Q_EMIT panelsChanged();
}

void ServerTools::ShowAppletToolbar(const QString &toolname, const QString &tooldata)
{
    // A name the definition marks as keeping the current toolbar, or the one already shown,
    // changes nothing; the tag is recorded even while the toolbars are off.
    if (ToolbarDefinition::keepsCurrent(toolname) || toolname == m_toolbarTag)
        return;
    m_toolbarTag = toolname;
    if (tooldata.isEmpty()) {
        DefaultToolbar();
        return;
    }
    ScreenSession *session = m_currentSession();
    // Picture files are looked up in the current session's directory; without a session only the
    // built-in pictures are found.
    BuildToolbar(ToolbarDefinition::parse(tooldata), session ? session->SessionDir() : QString());
}

void ServerTools::DefaultToolbar()
{
    // The built-in pictures only: no session is asked (the frame may still be in the making).
    BuildToolbar(ToolbarDefinition::defaultToolbar(), QString());
}

// Rebuilding reuses the buttons already there, position by position: screens
// that change the toolbar mostly keep its layout, and the bar neither flickers
// nor makes hundreds of new buttons on every screen.
void ServerTools::BuildToolbar(const QList<ToolbarEntry> &entries, const QString &sessionDir)
{
    // With the toolbar preference off, nothing is built or cleared.
    if (!m_toolbarsOn)
        return;
    const ToolbarPictures pictures(sessionDir);
    // The predicate tells build which keys have a picture, either built in or as a file in the
    // session folder.
    const ToolbarLayout layout = ToolbarLayout::build(entries, [&](const QString &key) {
        return m_images.contains(key) || !pictures.pictureFile(key).isEmpty();
    });
    qsizetype at = 0;
    for (const ToolbarEntry &e : layout.mainButtons) {
        const bool separator = e.kind == ToolbarEntry::Kind::Separator;
        // Slots are filled by position and at counts those used; the rest is trimmed after the
        // loop, so an old bar of 10 actions and a new one of 6 keeps the first 6 and removes 4.
        QAction *a = toolbarSlot(w.Toolbar1, at++, separator);
        if (separator)
            continue;
        a->setIcon(picture(pictures, e.text));
        a->setText(e.key);
        a->setData(e.key);
        a->setToolTip(e.toolTip);
        a->setStatusTip(e.toolTip);
        // Buttons, new or reused, follow the connection state last given to setToolbarEnabled.
        a->setEnabled(m_toolbarEnabled);
    }
    trimActions(w.Toolbar1, at);
    at = 0;
    for (const ToolbarEntry &e : layout.captionButtons) {
        // Caption buttons show text only; their data holds the key sent when clicked.
        QAction *a = toolbarSlot(w.toolBut, at++, false);
        a->setText(e.text);
        a->setData(e.key);
        a->setToolTip(e.toolTip);
        a->setStatusTip(e.toolTip);
    }
    trimActions(w.toolBut, at);
    // The second toolbar shows only while the definition has caption buttons.
    w.toolBut->setVisible(!layout.captionButtons.isEmpty());
}

QAction *ServerTools::toolbarSlot(QToolBar *bar, qsizetype index, bool separator)
{
    const QList<QAction *> actions = bar->actions();
    // An action is reused only when it is of the same kind, separator or button.
    if (index < actions.size()) {
        if (actions.at(index)->isSeparator() == separator)
            return actions.at(index);
        // Another kind from here on: the rest is built anew.
        trimActions(bar, index);
    }
    // Past the end, or after a kind change trimmed the rest, the slot is appended.
    if (separator)
        return bar->addSeparator();
    QAction *a = bar->addAction(QString());
    // The key is read when clicked: the button may since show another one.
    connect(a, &QAction::triggered, this,
            [this, a] { send(ItemCommand::toolbarButton(a->data().toString())); });
    return a;
}

QIcon ServerTools::picture(const ToolbarPictures &pictures, const QString &key)
{
    // A file found for the key wins over the built-in picture.
    const QString file = pictures.pictureFile(key);
    if (!file.isEmpty()) {
        auto it = m_loaded.constFind(file);
        if (it == m_loaded.constEnd()) {
            // A file that is not an image makes a plain button.
            QImageReader reader(file);
            // Cached per file, null icons included, so a file that is not an image is warned about
            // once and not read again.
            it = m_loaded.insert(file, reader.canRead() ? QIcon(file) : QIcon());
            if (it->isNull())
                qCWarning(lcMainWindow) << "toolbar picture is not an image:" << file;
        }
        if (!it->isNull())
            return *it;
    }
    // Falls back to the built-in picture for the key, or a null icon when there is none.
    return m_images.value(key);
}

void ServerTools::setToolbarEnabled(bool enabled)
{
    // Remembered so buttons BuildToolbar makes later get the same state; only the main toolbar is
    // touched.
    m_toolbarEnabled = enabled;
    for (QAction *a : w.Toolbar1->actions())
        a->setEnabled(enabled);
}

int ServerTools::createButtons(const QString &btnFile)
{
    // Signals are blocked while the old tabs are removed, so the strips emit nothing during the
    // clearing.
    w.tabsRight->blockSignals(true);
    w.tabsBottom->blockSignals(true);
    while (w.tabsRight->count() > 0)
        w.tabsRight->removeTab(0);
    while (w.tabsBottom->count() > 0)
        w.tabsBottom->removeTab(0);
    w.tabsRight->blockSignals(false);
    w.tabsBottom->blockSignals(false);
    ScreenSession *session = m_currentSession();
    const QString path = ButtonFile::path(m_workDir, btnFile);
    // An empty path counts as an unusable file.
    const auto tabs = path.isEmpty() ? std::nullopt : ButtonFile::read(path);
    if (!tabs) {
        qCWarning(lcMainWindow) << "button file cannot be used:" << btnFile;
        if (session)
            session->Execute(QStringLiteral("WRITELOG"), QStringLiteral("$SYSTEM"),
                             QStringLiteral("ERRORLOG:Unable to use the session button definition file:  ") +
                                 btnFile + QStringLiteral(".txt"));
        // Mask 0: set_gui then hides both side panels.
        return 0;
    }
    const auto fill = [](QTabBar *bar, const QList<SideTab> &list) {
        for (const SideTab &t : list) {
            const int i = bar->addTab(t.caption);
            bar->setTabToolTip(i, t.toolTip);
            bar->setTabData(i, t.action);
        }
    };
    fill(w.tabsRight, tabs->right);
    fill(w.tabsBottom, tabs->bottom);
    // set_gui reads the mask as 1 for the right panel and 2 for the bottom one.
    return tabs->mask();
}
