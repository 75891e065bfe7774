#pragma once

#include "FormFields.h"
#include "FrameTracker.h"
#include "NavigationRules.h"
#include "PageGuard.h"
#include "ScreenWindow.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

struct AppState;
class EmbeddedControlFactory;
class EmbeddedObjects;
class MainFrameLink;
class PageBridge;
class QCIE;
class Preferences;
class QWebChannel;
class QWebEngineView;
class RendererWatchdog;
class ScreenPage;
class ScreenSession;

// A session's screen window: one web view showing the screens the host sends,
// turning posts and pseudo-links into session commands.
class BrowserForm : public QWidget, public ScreenWindow, private PageGuard
{
    Q_OBJECT
public:
    // prefs outlive the window.
    BrowserForm(ScreenSession &session, MainFrameLink *frame, AppState &app, const Preferences &prefs,
                QWidget *parent = nullptr);
    ~BrowserForm() override;

    // ScreenWindow
    ScreenSession &screenSession() override { return m_session; }
    void Navigate(const QString &theURL) override;
    void NavigateForm(const QString &theFile) override;
    void NavigateFrame(const QString &theFrame, const QString &theFile) override;
    void NavigateDoc(const QString &theDocPath, const QString &theData) override;
    void ChangeLayout(const QString &framesetPath) override;
    void PopulateHTMLElement(const QString &theElement, const QString &theType, const QString &theData,
                             const QString &theFrame, const QString &theFileName) override;
    void PopulateDivIDfromFile(const QString &theElement, const QString &theFrame,
                               const QString &theFile) override;
    void ClientLock(bool bLocked) override;
    void Home() override;
    void showWindow() override;
    void enableWindow() override { setEnabled(true); }
    void setWindowEnabled(bool enabled) override { setEnabled(enabled); }
    bool isLoadComplete() const override { return !m_loading && !m_frames.bBuildingScreen; }
    bool waitingForWeb() const override { return bWaitingForWeb; }
    FrameTracker &frames() override { return m_frames; }
    QList<HTMLType> &todoIncludes() override { return g_todoQuorInclude; }
    void markCloseClicked() override { windowCloseClicked = true; }
    bool takeCloseClicked() override;

    // The session's ObtainSubmitString and get_html_value: they read the shown
    // form, waiting at most timeoutMs for the page.
    QString ObtainSubmitString(const QString &frameName = QString(), int timeoutMs = 2000);
    std::optional<QString> get_html_value(const QString &theName, int timeoutMs = 2000);

    // The keyboard focus into the page's form: a field that has it keeps it,
    // else the first visible field gets it.
    void focusFormField();
    // As if the operator pressed Enter in the page's form: the focus goes into
    // its field as above, then Enter is typed there. False when no page of ours
    // is shown; the key follows once the page has placed the focus.
    bool zekImitateSubmit();

    // The main frame made this window its active child.
    void activated();

    ScreenSession &session() { return m_session; }
    QWebEngineView *view() const { return m_view; }
    // The controls host pages embed are made by this factory (none: none are shown).
    void setControlFactory(EmbeddedControlFactory *factory);
    // Hands a finished report to the page applet of that name; none there: nothing happens.
    void SetAppletReport(const QString &AppletName, const QString &reportstr, const QString &order,
                         const QString &widths, const QString &Headers, bool isMoreData);
    EmbeddedObjects &embeddedObjects() { return *m_embedded; }
    ScreenPage *page() const { return m_page; }
    // The browser helper of operator mode; nullptr otherwise.
    QCIE *helper() const { return m_helper; }
    const QString &title() const { return m_Title; }
    const QString &activeFrame() const { return theActiveFrame; }

Q_SIGNALS:
    // Every document and frame that finished, after its includes were collected.
    void documentCompleted(const QString &url);

private:
    // The first form of a frame as the page held it when it posted.
    struct PostedForm
    {
        QString frame;
        std::optional<QList<FormElement>> elements; // nullopt: there was no form
    };

    // PageGuard
    bool acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) override;
    bool ownPageShown() const override { return localPageShown(); }

    void applyDecision(const NavigationDecision &decision, const std::optional<PostedForm> &form = {});
    void onFormPosted(const QString &actionUrl, const QString &targetFrame, const QString &windowName,
                      const QString &body, const QString &shownForm);
    void onPseudoLink(const QString &href, const QString &targetFrame, const QString &windowName);
    // A post or link the page script reported, through the navigation rules.
    void decidePageRequest(const QString &url, const QString &targetFrame, const QString &windowName,
                           const std::optional<QString> &postBody,
                           const std::optional<PostedForm> &form = {});
    void onTopLoadFinished(bool ok);
    void onFrameLoaded(const QString &json);
    void documentComplete(const QJsonObject &info, bool topWindow);
    void onStatusText(const QString &text);
    void onTitleChanged(const QString &title);
    void loadUrl(const QUrl &url);
    // The session command, on the next turn of the event loop; a posted form
    // answers the command's form read while it runs.
    void raise(const QString &operation, const QString &appletId, const QString &data,
               const std::optional<PostedForm> &form = {});
    void displayCommand(const QString &command, const QString &data);
    bool operatorMode() const;
    // The shown document is one of the program's own pages (isOwnPage).
    bool localPageShown() const;
    // The session is out of step with the host: the next screen is laid out anew.
    void markOutOfSynch();
    void frameNotFound(const QString &theFrame, const QString &theFile);
    // A frame of the top document loaded a page: its name, its address ("" for
    // a page of another origin).
    void onFrameShown(const QString &frameName, const QString &url);
    std::optional<QList<FormElement>> readFirstForm(const QString &frameName, int timeoutMs);
    bool fillMustWait(const QString &frame) const;
    void runFill(const QStringList &args);
    void flushPendingFills();

    ScreenSession &m_session;
    MainFrameLink *m_frame;
    AppState &m_app;
    const Preferences &m_prefs;
    NavigationRules m_rules;
    QWebEngineView *m_view = nullptr;
    ScreenPage *m_page = nullptr;
    QWebChannel *m_channel = nullptr;
    PageBridge *m_bridge = nullptr;
    QObject *m_pageBridge = nullptr; // "Tolbri"
    QCIE *m_helper = nullptr;
    EmbeddedObjects *m_embedded = nullptr;
    QObject *m_pageUpdates = nullptr; // the update control for our pages' scripts
    RendererWatchdog *m_watchdog = nullptr;

    FrameTracker m_frames;
    QStringList m_frameNames; // frames of the shown document, known once it completed
    bool m_loading = false;
    bool m_closing = false;
    bool m_navigatePending = false; // Navigate asked for the next top-level navigation
    quint64 m_topLoads = 0;         // loads of the whole window so far
    QString m_lastFrameUrl;         // where the last frame navigation let through went
    bool bWaitingForWeb = false;
    QString theActiveFrame;
    QList<HTMLType> g_todoQuorInclude;
    QString m_Title;
    bool windowCloseClicked = false;
    bool bNavigatingDoc = false;
    QString theDocData;
    QString theNavigateTarget;
    QString lastDocPath;
    QString lastStatusText;
    std::optional<PostedForm> m_postedForm; // while a command raised with it runs
    // Fills for a frame that is still loading: element, type, data, frame, file URL.
    QList<QStringList> m_pendingFills;
};
