#pragma once

#include <QString>

#include <functional>

class CueBrowser;
class QObject;
class QWebEngineView;
class QWidget;

// What a cue-card window and the fixed cue card ask of the program around them.
class CueCardHost
{
public:
    virtual ~CueCardHost() = default;
    virtual QString workDir() const = 0;
    virtual bool operatorMode() const = 0;
    // The page bridge for a new browser's own pages; nullptr: none.
    virtual QObject *makePageBridge(CueBrowser &browser) = 0;
    // A session command of the current session, raised outside the browser's callback.
    virtual void raise(const QString &operation, const QString &appletId, const QString &data) = 0;
    virtual QString sessionName() const = 0;
    virtual void clientLock(bool locked) = 0;
    virtual void writeLog(const QString &text) = 0;
    virtual void warn(const QString &text, QWidget *owner) = 0;
    // Prints the shown document; done runs when printing ended, printed or not.
    virtual void printDocument(QWebEngineView &view, QWidget *owner, const std::function<void()> &done) = 0;
};
