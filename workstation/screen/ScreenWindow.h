#pragma once

#include "FrameTracker.h"

#include <QList>
#include <QString>

class ScreenSession;

// An include element found in a finished page.
struct HTMLType
{
    QString FrameName;
    QString HTMLType; // "DIV" or "IFRAME"
    QString HtmlName;

    bool operator==(const ::HTMLType &) const = default;
};

// The operations of a session's screen window that the display commands and
// the main frame call. BrowserForm implements it over the web engine.
class ScreenWindow
{
public:
    virtual ~ScreenWindow() = default;

    // The session that owns the window.
    virtual ScreenSession &screenSession() = 0;

    virtual void Navigate(const QString &theURL) = 0;
    virtual void NavigateForm(const QString &theFile) = 0;
    virtual void NavigateFrame(const QString &theFrame, const QString &theFile) = 0;
    virtual void NavigateDoc(const QString &theDocPath, const QString &theData) = 0;
    // Lays out a frameset file: the CHANGELAYOUT display command.
    virtual void ChangeLayout(const QString &framesetPath) = 0;
    virtual void PopulateHTMLElement(const QString &theElement, const QString &theType,
                                     const QString &theData, const QString &theFrame,
                                     const QString &theFileName) = 0;
    virtual void PopulateDivIDfromFile(const QString &theElement, const QString &theFrame,
                                       const QString &theFile) = 0;
    virtual void ClientLock(bool bLocked) = 0;
    virtual void Home() = 0;

    virtual void showWindow() = 0;
    virtual void enableWindow() = 0;
    virtual void setWindowEnabled(bool enabled) = 0;
    // The document and all its frames have finished loading.
    virtual bool isLoadComplete() const = 0;
    virtual bool waitingForWeb() const = 0;

    // Frame and include bookkeeping the main frame's timer drains.
    virtual FrameTracker &frames() = 0;
    virtual QList<HTMLType> &todoIncludes() = 0;
    // The operator's close box: remembered until the main frame's timer takes it.
    virtual void markCloseClicked() = 0;
    virtual bool takeCloseClicked() = 0;
};
