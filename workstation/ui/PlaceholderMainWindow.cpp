/*
 * Implements the placeholder window. The three show methods store what a session reports and
 * rebuild one centred label from it. Closing is intercepted until allowClose() is called.
 */
#include "PlaceholderMainWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

PlaceholderMainWindow::PlaceholderMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMDIFrame"));
    m_area = new QLabel(this);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setText(QStringLiteral("Not connected"));
    setCentralWidget(m_area);
    statusBar()->showMessage(QStringLiteral("Ready"));
}

void PlaceholderMainWindow::showSessionState(const QString &session, const QString &state)
{
    m_session = session;
    m_state = state;
    refresh();
}

void PlaceholderMainWindow::showStatus(const QString &text)
{
    statusBar()->showMessage(text);
}

void PlaceholderMainWindow::showScreen(const QString &file)
{
    m_screen = file;
    refresh();
}

void PlaceholderMainWindow::refresh()
{
    QStringList lines;
    // With session "A", state "READY" and no screen, the label reads "Session A" and then "State:
    // READY".
    lines << (m_session.isEmpty() ? QStringLiteral("Not connected") : QStringLiteral("Session ") + m_session);
    if (!m_state.isEmpty())
        lines << QStringLiteral("State: ") + m_state;
    if (!m_screen.isEmpty())
        lines << QStringLiteral("Screen: ") + m_screen;
    m_area->setText(lines.join(u'\n'));
}

void PlaceholderMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Until allowClose, each close is refused and only reported through onCloseRequested, which
    // may be unset.
    event->ignore();
    if (onCloseRequested)
        onCloseRequested();
}
