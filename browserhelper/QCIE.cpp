/*
 * Attaches to one QWebEngineView and takes over its context menu and some of its keys. SetWebCtl
 * switches the view to a custom context-menu policy, routes requests to showMenu, and installs
 * this object as an event filter on the view and its current children. ChildAdded events on the
 * view bring later children under the same filter. showMenu sorts the last context-menu request
 * with menuKind and shows the view's standard menu unless showsMenu refuses. eventFilter drops
 * Ctrl+L, Ctrl+N and Ctrl+O when new windows are disabled.
 */
#include "QCIE.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>

QCIE::QCIE(QObject *parent) : QObject(parent) {}

bool QCIE::SetWebCtl(QObject *webDocument)
{
    auto *view = qobject_cast<QWebEngineView *>(webDocument);
    if (!view)
        return false;
    // A different view drops every connection from the old view to this object before the new one
    // is wired.
    if (m_view != view) {
        if (m_view)
            disconnect(m_view, nullptr, this, nullptr);
        m_view = view;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, &QCIE::showMenu);
        watch(view);
    }
    // The view's page widget takes the keys; it may be made again with a new page.
    for (QObject *child : view->children())
        watch(child);
    return true;
}

// Removing first keeps a single filter entry on an object that is watched twice.
void QCIE::watch(QObject *object)
{
    object->removeEventFilter(this);
    object->installEventFilter(this);
}

// The order of the checks decides overlaps: an editable field counts as Editable even under a
// link, and a link counts as Link even with text selected.
QCIE::MenuKind QCIE::menuKind(const QWebEngineContextMenuRequest &request)
{
    if (request.isContentEditable())
        return MenuKind::Editable;
    if (!request.linkUrl().isEmpty())
        return MenuKind::Link;
    if (request.mediaType() != QWebEngineContextMenuRequest::MediaTypeNone)
        return MenuKind::Media;
    if (!request.selectedText().isEmpty())
        return MenuKind::Selection;
    return MenuKind::PageBackground;
}

bool QCIE::showsMenu(MenuKind kind) const
{
    return !(m_disableMenus && kind == MenuKind::PageBackground);
}

bool QCIE::swallowsKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (!m_disableNewWindow || !(modifiers & Qt::ControlModifier))
        return false;
    return key == Qt::Key_L || key == Qt::Key_N || key == Qt::Key_O;
}

void QCIE::showMenu(const QPoint &pos)
{
    if (!m_view)
        return;
    const QWebEngineContextMenuRequest *request = m_view->lastContextMenuRequest();
    // A missing request is treated like a refused background menu and reported as suppressed.
    if (!request || !showsMenu(menuKind(*request))) {
        Q_EMIT menuSuppressed();
        return;
    }
    QMenu *menu = m_view->createStandardContextMenu();
    // popup returns at once. The menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(pos));
    Q_EMIT menuShown(menu);
}

bool QCIE::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_view)
            watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::ShortcutOverride:
    // Swallowing ShortcutOverride as well as KeyPress keeps the key from reaching shortcut
    // handling too.
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (swallowsKey(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
