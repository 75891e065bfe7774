#pragma once

#include <QMap>
#include <QPointer>
#include <QString>

struct AppState;
class Preferences;
class QWebEngineView;

// The floating pages: plain web pages, each in a tool window of its own,
// known by their name whatever its case. Windows still open go with this.
class FloatingPages
{
public:
    FloatingPages(const AppState &app, const Preferences &prefs);
    ~FloatingPages();
    FloatingPages(const FloatingPages &) = delete;
    FloatingPages &operator=(const FloatingPages &) = delete;

    // Shows the page called name, loading file unless it is empty.
    void show(const QString &name, const QString &file);
    // "*ALL" closes every floating page.
    void close(const QString &name);

private:
    const AppState &m_app;
    const Preferences &m_prefs;
    QMap<QString, QPointer<QWebEngineView>> m_windows;
};
