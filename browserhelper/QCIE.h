#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QWebEngineContextMenuRequest;
class QWebEngineView;

// The browser helper: attached to a web view, it keeps the page's default
// context menu away (the menu of the page background; fields, links, images
// and selected text keep theirs) and swallows the keys that would open
// another location or a new window (Ctrl+L, Ctrl+N, Ctrl+O). The two
// switches take effect at the next menu or key.
class QCIE : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool DisableMenus READ DisableMenus WRITE setDisableMenus)
    Q_PROPERTY(bool DisableNewWindow READ DisableNewWindow WRITE setDisableNewWindow)
public:
    // What a context menu was asked for on.
    enum class MenuKind
    {
        PageBackground,
        Editable,
        Link,
        Media,
        Selection
    };

    explicit QCIE(QObject *parent = nullptr);

    bool DisableMenus() const { return m_disableMenus; }
    void setDisableMenus(bool on) { m_disableMenus = on; }
    bool DisableNewWindow() const { return m_disableNewWindow; }
    void setDisableNewWindow(bool on) { m_disableNewWindow = on; }

    // Attaches the helper to a web view (a QWebEngineView); false for anything
    // else. Calling it again for the same view is harmless.
    Q_INVOKABLE bool SetWebCtl(QObject *webDocument);

    static MenuKind menuKind(const QWebEngineContextMenuRequest &request);
    bool showsMenu(MenuKind kind) const;
    // A key press the helper swallows.
    bool swallowsKey(int key, Qt::KeyboardModifiers modifiers) const;

    // Swallows the new-window keys of the view and its page widget.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // The view's own menu for what was clicked is shown.
    void menuShown(QMenu *menu);
    // A page background's menu was kept away.
    void menuSuppressed();

private:
    void showMenu(const QPoint &pos);
    void watch(QObject *object);

    bool m_disableMenus = true;
    bool m_disableNewWindow = false;
    QPointer<QWebEngineView> m_view;
};
