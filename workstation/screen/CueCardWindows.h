#pragma once

#include "CueCard.h"
#include "CueCardHost.h"
#include "frmCueCard.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

struct AppState;
class frmCueCard;
class Prompter;
class QPrinter;
class ScreenSession;

// The open cue-card windows and the display commands that open and close
// them: floating cue cards, floating pages (alone or as tabs), snapshots and
// the one print preview. Windows the operator closed drop out by themselves;
// those still open go with this object.
class CueCardWindows : public QObject, public CueCardHost
{
    Q_OBJECT
public:
    // currentSession answers the session commands of the windows go to (may
    // answer nullptr); owner parents message boxes. All outlive this object.
    CueCardWindows(const AppState &app, Prompter &prompter, std::function<ScreenSession *()> currentSession,
                   QWidget *owner = nullptr);
    ~CueCardWindows() override;

    // FLOATING CUECARD / FLOATING CUECARDCLOSE.
    void FloatingCueCardCommand(const CueCardValues &card, const QString &subCommand);
    // FLOATING NAVIGATEPAGE / FLOATING CLOSEPAGE of the session's page.
    void FloatingPageCommand(ScreenSession &session, const QString &pageName, const QString &subCommand);
    // FLOATING SNAPSHOT: a new read-only window with the screen file.
    frmCueCard *OpenSnapshotWindow(const QString &file);
    // FLOATING PRINTHTML, on the one shared print window.
    void PrintHTML(const QString &file);

    // Open windows, first opened first.
    QList<frmCueCard *> windows() const;
    frmCueCard *printWindow() const { return m_printWindow; }

    // Tests: the screen's size in twips (default: the primary screen's available area).
    void setScreenTwips(QSize size) { m_screenTwips = size; }
    // Tests and unattended runs: print to this printer instead of asking the operator.
    void setPrinter(QPrinter *printer) { m_printer = printer; }
    // Makes the page bridge each new browser offers the program's own pages.
    void setPageBridgeFactory(std::function<QObject *(CueBrowser &)> make) { m_makeBridge = std::move(make); }
    // Declares the client idle before a modal page shows.
    void setClientIdle(std::function<void()> idle) { m_clientIdle = std::move(idle); }
    void setClientLock(std::function<void(bool)> lock) { m_clientLock = std::move(lock); }

    // CueCardHost
    QString workDir() const override;
    bool operatorMode() const override;
    QObject *makePageBridge(CueBrowser &browser) override;
    void raise(const QString &operation, const QString &appletId, const QString &data) override;
    QString sessionName() const override;
    void clientLock(bool locked) override;
    void writeLog(const QString &text) override;
    void warn(const QString &text, QWidget *owner) override;
    void printDocument(QWebEngineView &view, QWidget *owner, const std::function<void()> &done) override;

Q_SIGNALS:
    // A window was made (tests, and the key routing watches them).
    void windowOpened(frmCueCard *window);

private:
    frmCueCard *create();
    frmCueCard *findByAppletId(const QString &appletId) const;
    frmCueCard *findByTabName(const QString &name) const;
    QSize screenTwips() const;
    void place(frmCueCard &window, const QRect &twips);

    const AppState &m_app;
    Prompter &m_prompter;
    std::function<ScreenSession *()> m_currentSession;
    QPointer<QWidget> m_owner;
    QList<QPointer<frmCueCard>> m_windows;
    QPointer<frmCueCard> m_printWindow;
    QSize m_screenTwips;
    QPrinter *m_printer = nullptr;
    std::function<QObject *(CueBrowser &)> m_makeBridge;
    std::function<void()> m_clientIdle;
    std::function<void(bool)> m_clientLock;
};
