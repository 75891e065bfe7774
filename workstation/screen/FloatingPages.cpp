/*
 * Keeps one tool window per upper-cased page name. Each window is created on first show with a
 * page on the shared screen profile, after the profile's file directories are set from the app
 * state and preferences.
 */
#include "FloatingPages.h"

#include "ScreenProfile.h"

#include <QWebEnginePage>
#include <QWebEngineView>

FloatingPages::FloatingPages(const AppState &app, const Preferences &prefs) : m_app(app), m_prefs(prefs) {}

FloatingPages::~FloatingPages()
{
    // Windows the user already closed are null here, and deleting null does nothing.
    for (const QPointer<QWebEngineView> &w : std::as_const(m_windows))
        delete w.data();
}

void FloatingPages::show(const QString &name, const QString &file)
{
    // operator[] inserts a null QPointer for a new name; a window the user closed deletes itself
    // through WA_DeleteOnClose, its QPointer turns null, and the next show builds a new window.
    QPointer<QWebEngineView> &window = m_windows[name.toUpper()];
    if (!window) {
        ScreenProfile::allowFileDirectories(m_app, m_prefs);
        window = new QWebEngineView;
        window->setPage(new QWebEnginePage(ScreenProfile::instance(), window));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::Tool);
        window->setWindowTitle(name);
        window->resize(480, 360);
    }
    if (!file.isEmpty())
        window->load(QUrl::fromLocalFile(file));
    window->show();
}

void FloatingPages::close(const QString &name)
{
    if (name.compare(QLatin1String("*ALL"), Qt::CaseInsensitive) == 0) {
        for (const QPointer<QWebEngineView> &w : std::as_const(m_windows))
            if (w)
                w->close();
        // Closing deletes each window through WA_DeleteOnClose; clearing then forgets every name.
        m_windows.clear();
        return;
    }
    if (QPointer<QWebEngineView> w = m_windows.take(name.toUpper()))
        w->close();
}
