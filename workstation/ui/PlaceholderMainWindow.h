#pragma once

#include <QMainWindow>
#include <functional>

// The main window until the real frame arrives: a title and an empty area.
// Closing it is turned into an exit request, which the session manager
// carries out on its next tick.
class PlaceholderMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(QWidget *parent = nullptr);

    std::function<void()> onCloseRequested;
    // What a session reports, until the screens are shown for real.
    void showSessionState(const QString &session, const QString &state);
    void showStatus(const QString &text);
    void showScreen(const QString &file);
    // Lets the window really close once the program unloads.
    void allowClose() { m_closing = true; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
    class QLabel *m_area = nullptr;
    QString m_session, m_state, m_screen;
    void refresh();
};
