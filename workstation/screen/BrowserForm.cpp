/*
 * Hosts a session's screen in a web view. The session drives it through Navigate, NavigateForm,
 * NavigateFrame, ChangeLayout and the Populate calls. The page answers through the PageBridge
 * channel object, whose posts, pseudo links, frame loads and status texts pass through
 * NavigationRules into session calls. Each top load raises m_topLoads and sets m_loading, and
 * fills that arrive while their document or frame is not ready wait in m_pendingFills until
 * documentComplete flushes them. Only pages isOwnPage accepts for the work directory may be filled
 * or speak to the session, and the script answers that reach back into the form check m_closing
 * first.
 */
#include "BrowserForm.h"

#include "EmbedScript.h"
#include "EmbeddedControlFactory.h"
#include "EmbeddedObjects.h"
#include "FormFields.h"
#include "MainFrameLink.h"
#include "OwnPage.h"
#include "PageBridge.h"
#include "PageScript.h"
#include "RendererWatchdog.h"
#include "ScreenPage.h"
#include "ScreenProfile.h"
#include "ScreenSession.h"
#include "config/Preferences.h"
#include "core/AppState.h"

#include "files/FileRoutines.h"

#include "QCIE.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {

QString decoded(const QUrl &url)
{
    // Percent-decodes the whole encoded URL so the rules compare readable text; "a%20b" becomes "a
    // b".
    return QUrl::fromPercentEncoding(url.toEncoded());
}

QString fileUrl(const QString &path)
{
    // Fully encoded, so a path with spaces or '#' reaches the page script as one address.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString call(const char *function, std::initializer_list<QString> args)
{
    QStringList quoted;
    for (const QString &a : args)
        quoted << PageScript::quoted(a);
    // Each argument is quoted by PageScript::quoted, and the expression gives null when the page
    // has no __quor object; call("home", {}) gives "window.__quor ? window.__quor.home() : null".
    return QStringLiteral("window.__quor ? window.__quor.") + QLatin1String(function) + QLatin1Char('(') +
           quoted.join(QLatin1Char(',')) + QStringLiteral(") : null");
}

} // namespace

BrowserForm::BrowserForm(ScreenSession &session, MainFrameLink *frame, AppState &app,
                         const Preferences &prefs, QWidget *parent)
    : QWidget(parent), m_session(session), m_frame(frame), m_app(app), m_prefs(prefs),
      m_rules(app.WorkDir, [](const QString &path) { return qc::DirectoryExists(path); })
{
    setObjectName(QStringLiteral("BrowserForm"));
    // Runs before the page is created on the shared profile instance.
    ScreenProfile::allowFileDirectories(app, prefs);
    m_view = new QWebEngineView(this);
    m_page = new ScreenPage(ScreenProfile::instance(), *this, m_view);
    m_view->setPage(m_page);
    // In operator mode the page's own menu and new-window keys are kept away.
    if (operatorMode()) {
        m_helper = new QCIE(this);
        m_helper->setDisableMenus(true);
        m_helper->setDisableNewWindow(true);
        m_helper->SetWebCtl(m_view);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_bridge = new PageBridge(*this, this);
    m_channel = new QWebChannel(this);
    // The bridge is registered before the channel is set on the page, so the object is there when
    // the page first asks for it.
    m_channel->registerObject(QStringLiteral("quorBridge"), m_bridge);
    m_page->setWebChannel(m_channel);

    connect(m_bridge, &PageBridge::posted, this, &BrowserForm::onFormPosted);
    connect(m_bridge, &PageBridge::pseudoLink, this, &BrowserForm::onPseudoLink);
    connect(m_bridge, &PageBridge::frameLoaded, this, &BrowserForm::onFrameLoaded);
    connect(m_bridge, &PageBridge::frameChanged, this, &BrowserForm::onFrameShown);
    connect(m_bridge, &PageBridge::statusTextChanged, this, &BrowserForm::onStatusText);
    m_embedded = new EmbeddedObjects(*m_view, nullptr, this);
    m_embedded->setSessionName([this] { return m_session.SessionName(); });
    connect(m_bridge, &PageBridge::embedFound, m_embedded, &EmbeddedObjects::add);
    connect(m_bridge, &PageBridge::embedFieldsChanged, m_embedded, &EmbeddedObjects::updateFields);
    connect(m_bridge, &PageBridge::embedMoved, m_embedded, &EmbeddedObjects::layout);
    // A new top load drops the embedded controls of the old document and sets m_loading, which
    // holds back top-document fills; a navigation the session waits for also shows BUSY.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_embedded->clear();
        m_loading = true;
        if (bWaitingForWeb)
            displayCommand(QStringLiteral("STATE"), QStringLiteral("BUSY"));
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &BrowserForm::onTopLoadFinished);
    connect(m_page, &QWebEnginePage::titleChanged, this, &BrowserForm::onTitleChanged);
    m_watchdog = new RendererWatchdog(*m_page, this);
    // This reload bypasses loadUrl, so m_topLoads is not raised and pending frame answers still
    // count.
    connect(m_watchdog, &RendererWatchdog::reloadNeeded, this, [this](const QUrl &url) {
        m_loading = true;
        m_page->load(url);
    });
}

BrowserForm::~BrowserForm()
{
    // The page answers its pending scripts while it goes: nothing may reach us then.
    m_closing = true;
    // The watchdog and the embedded objects were built on the page and the view, so they are
    // stopped and cleared before the view is deleted.
    m_watchdog->stop();
    m_embedded->clear();
    delete m_view;
}

void BrowserForm::setControlFactory(EmbeddedControlFactory *factory)
{
    // Each channel object is created at most once; if the factory returns none, a later call tries
    // again.
    m_embedded->setFactory(factory);
    // The page bridge and the update control, for the program's own pages;
    // registered before the first page asks for the channel's objects.
    if (factory && !m_pageBridge) {
        m_pageBridge = factory->createPageBridge([this] { return localPageShown(); }, this);
        if (m_pageBridge)
            m_channel->registerObject(QStringLiteral("Tolbri"), m_pageBridge);
    }
    if (factory && !m_pageUpdates) {
        m_pageUpdates = factory->createPageUpdateControl([this] { return localPageShown(); }, this);
        if (m_pageUpdates)
            m_channel->registerObject(QStringLiteral("QuorUpdt"), m_pageUpdates);
    }
}

void BrowserForm::SetAppletReport(const QString &AppletName, const QString &reportstr, const QString &order,
                                  const QString &widths, const QString &Headers, bool isMoreData)
{
    // The five values go to the page script as one compact JSON array text, so the strings arrive
    // JSON-escaped and isMoreData stays a boolean.
    const QJsonArray args{reportstr, order, widths, Headers, isMoreData};
    m_page->runJavaScript(EmbedScript::setAppletReportCall(
        AppletName, QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))));
}

bool BrowserForm::operatorMode() const
{
    return m_app.NoCommandAccess;
}

void BrowserForm::raise(const QString &operation, const QString &appletId, const QString &data,
                        const std::optional<PostedForm> &form)
{
    // Outside the browser's callback, so the session may navigate again at once.
    QTimer::singleShot(0, this, [self = QPointer<BrowserForm>(this), operation, appletId, data, form] {
        // m_postedForm is set only for the length of Execute, so an ObtainSubmitString within it
        // uses the form read at the post; the QPointer is checked afterwards because Execute may
        // end the form.
        self->m_postedForm = form;
        self->m_session.Execute(operation, appletId, data);
        if (self)
            self->m_postedForm.reset();
    });
}

void BrowserForm::displayCommand(const QString &command, const QString &data)
{
    QString d = data;
    m_session.do_gui_command(command, d);
}

void BrowserForm::loadUrl(const QUrl &url)
{
    // Every top load is counted, so the answer to a frame request made in an older document can be
    // told apart.
    ++m_topLoads;
    m_loading = true;
    m_watchdog->watch(url);
    m_page->load(url);
}

void BrowserForm::Navigate(const QString &theURL)
{
    setFocus();
    theNavigateTarget = theURL;
    m_navigatePending = true;
    loadUrl(QUrl::fromUserInput(theURL));
    // From here on, a load start shows BUSY, and a finished load shows READY and "Download
    // complete.".
    bWaitingForWeb = true;
}

void BrowserForm::NavigateForm(const QString &theFile)
{
    theNavigateTarget = theFile;
    // With a frameset shown, the form goes into the SESSION frame; otherwise the whole view loads
    // it as a new screen and the known frame names are cleared.
    if (!m_session.screenState().currentFrameset.isEmpty()) {
        NavigateFrame(QStringLiteral("SESSION"), theFile);
    } else {
        m_frames.bBuildingScreen = true;
        m_frameNames.clear();
        loadUrl(QUrl::fromLocalFile(theFile));
    }
    if (!isVisible())
        showWindow();
}

void BrowserForm::NavigateFrame(const QString &theFrame, const QString &theFile)
{
    const bool exists = m_frameNames.contains(theFrame, Qt::CaseInsensitive);
    // requestFrame decides from whether the shown document reported that frame; any answer but
    // Navigate loads nothing here.
    if (m_frames.requestFrame(theFrame, exists) != FrameTracker::FrameRequest::Navigate)
        return;
    const quint64 topLoad = m_topLoads;
    m_page->runJavaScript(
        call("navigateFrame", {theFrame, fileUrl(theFile)}),
        [self = QPointer<BrowserForm>(this), topLoad, theFrame, theFile](const QVariant &found) {
            // Only a plain "no" from the document this was asked of.
            if (self && !self->m_closing && self->m_topLoads == topLoad &&
                found.typeId() == QMetaType::Bool && !found.toBool())
                self->frameNotFound(theFrame, theFile);
        });
}

void BrowserForm::frameNotFound(const QString &theFrame, const QString &theFile)
{
    // The shown document has lost the frame (a page took it away): the screen
    // is out of step with the host, and the session's page comes back as a
    // whole screen; a page for another frame waits for the next layout.
    m_frames.frameNotFound(theFrame);
    // The frame is forgotten, so a later NavigateFrame does not count it as present.
    m_frameNames.removeIf(
        [&](const QString &name) { return name.compare(theFrame, Qt::CaseInsensitive) == 0; });
    markOutOfSynch();
    if (theFrame.compare(QLatin1String("SESSION"), Qt::CaseInsensitive) == 0) {
        NavigateForm(theFile);
        return;
    }
    // For any other frame, the fills that no longer wait go out and the frame is told that the
    // client is idle.
    flushPendingFills();
    if (m_frame)
        m_frame->set_client_idle(this);
}

void BrowserForm::markOutOfSynch()
{
    m_session.screenState().OutofSynch = true;
    // With the frameset cleared, a later NavigateForm loads its form as a whole screen.
    m_session.screenState().currentFrameset.clear();
}

void BrowserForm::NavigateDoc(const QString &theDocPath, const QString &theData)
{
    bNavigatingDoc = true;
    m_session.screenState().currentFrameset.clear();
    theDocData = theData;
    // The same path, ignoring case, is not loaded again and only the data is stored; this holds
    // until an HTML document completes, which clears lastDocPath.
    if (theDocPath.compare(lastDocPath, Qt::CaseInsensitive) == 0) {
        bNavigatingDoc = false;
        return;
    }
    lastDocPath = theDocPath;
    loadUrl(QUrl::fromUserInput(theDocPath));
}

void BrowserForm::ChangeLayout(const QString &framesetPath)
{
    // Fills queued for the old layout are dropped rather than run in the new one.
    m_pendingFills.clear();
    m_frames.startLayout(framesetPath);
    m_frameNames.clear();
    setEnabled(true);
    loadUrl(QUrl::fromLocalFile(framesetPath));
    QCoreApplication::processEvents();
    if (!isVisible())
        showWindow();
}

void BrowserForm::PopulateHTMLElement(const QString &theElement, const QString &theType,
                                      const QString &theData, const QString &theFrame,
                                      const QString &theFileName)
{
    // Without a frameset, the frame name is ignored and the page script gets an empty frame.
    const QString frame = m_session.screenState().currentFrameset.isEmpty() ? QString() : theFrame;
    const QStringList args{theElement, theType, theData, frame, fileUrl(theFileName)};
    // A section the host sends right behind its screen would otherwise find the
    // frame still empty.
    if (fillMustWait(frame))
        m_pendingFills.append(args);
    else
        runFill(args);
}

bool BrowserForm::fillMustWait(const QString &frame) const
{
    if (frame.isEmpty())
        return m_loading || m_frames.bBuildingScreen;
    return m_frames.todoFrames.contains(frame) || m_frames.bBuildingScreen;
}

void BrowserForm::runFill(const QStringList &a)
{
    // Host data goes only into the program's own pages.
    if (!localPageShown())
        return;
    m_page->runJavaScript(call("populate", {a.value(0), a.value(1), a.value(2), a.value(3), a.value(4)}));
}

void BrowserForm::flushPendingFills()
{
    QList<QStringList> waiting;
    // Each waiting fill is tested again; those still blocked are kept in their order, and the rest
    // run now.
    for (const QStringList &args : std::as_const(m_pendingFills)) {
        if (fillMustWait(args.value(3)))
            waiting.append(args);
        else
            runFill(args);
    }
    m_pendingFills = waiting;
}

void BrowserForm::PopulateDivIDfromFile(const QString &theElement, const QString &theFrame,
                                        const QString &theFile)
{
    QString text;
    // A file that cannot be read fills nothing; its line breaks are removed so the text goes in as
    // a single DIV fill with no file name.
    if (!qc::ReadWholeFile(theFile, text))
        return;
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    PopulateHTMLElement(theElement, QStringLiteral("DIV"), text, theFrame, QString());
}

void BrowserForm::ClientLock(bool bLocked)
{
    if (m_frame)
        m_frame->setClientLocked(bLocked);
    displayCommand(QStringLiteral("STATE"), bLocked ? QStringLiteral("BUSY") : QStringLiteral("READY"));
}

void BrowserForm::Home()
{
    if (!m_frame)
        return;
    // With the preference on, the frame is brought forward first; with it off, a frame in the
    // background is left there and the page is not focused.
    if (m_prefs.viewing().corvaToForefront) {
        if (!m_frame->isForeground())
            m_frame->bringToFront();
    } else if (!m_frame->isForeground()) {
        return;
    }
    m_view->setFocus();
    m_page->runJavaScript(call("home", {}));
}

void BrowserForm::focusFormField()
{
    m_view->setFocus();
    if (localPageShown())
        m_page->runJavaScript(call("focusField", {}));
}

bool BrowserForm::zekImitateSubmit()
{
    if (!localPageShown())
        return false;
    m_view->setFocus();
    m_page->runJavaScript(
        call("focusField", {}), [self = QPointer<BrowserForm>(this)](const QVariant &found) {
            // Nothing is typed when no field took the focus or the form is closing.
            if (!self || self->m_closing || !found.toBool())
                return;
            // Typed into the engine's own input widget, as a key from the keyboard would be.
            QWidget *target = self->m_view->focusProxy() ? self->m_view->focusProxy() : self->m_view;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        });
    // Returns true once the script has started, before it is known whether a field was found.
    return true;
}

void BrowserForm::showWindow()
{
    // Inside an MDI area the sub-window is shown as well, since a child of a hidden window stays
    // hidden.
    if (QWidget *w = parentWidget(); w && w->inherits("QMdiSubWindow"))
        w->show();
    show();
}

bool BrowserForm::takeCloseClicked()
{
    // Reads and resets the flag, so each click on close is reported once.
    const bool clicked = windowCloseClicked;
    windowCloseClicked = false;
    return clicked;
}

void BrowserForm::activated()
{
    m_session.Activate();
}

bool BrowserForm::acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    // While the window closes, no navigation is decided or raises anything.
    if (m_closing)
        return true;
    // Only the first main-frame navigation after Navigate counts as expected, because any
    // main-frame request drops the flag.
    const bool expected = m_navigatePending && isMainFrame;
    if (isMainFrame)
        m_navigatePending = false;
    NavigationRequest request;
    request.url = decoded(url);
    // Which frame a sub-frame navigation goes to is not known here: the rule
    // for web pages runs again with the frame's name once it has loaded
    // (onFrameShown).
    request.targetFrame = QString();
    request.buildingScreen = m_frames.bBuildingScreen || expected;
    request.navigateTarget = theNavigateTarget;
    if (isMainFrame)
        theActiveFrame.clear();
    // Posts to the pseudo pages reach formPosted through the page script; here
    // only the navigation the browser would start after it is refused.
    if (type == QWebEnginePage::NavigationTypeFormSubmitted && NavigationRules::isPseudoUrl(request.url) &&
        url.query().isEmpty())
        return false;
    // A form post to a pseudo URL with a query, and every other request, is decided by the rules.
    NavigationDecision decision = m_rules.decide(request);
    if (!isMainFrame) {
        // A frame navigation never marks the screen out of step here; onFrameShown decides that
        // once the frame's name is known.
        decision.outOfSynch = false;
        if (decision.proceed)
            m_lastFrameUrl = request.url;
    }
    // Any other page may leave, but never speak to the host.
    if (!localPageShown())
        decision.raise = NavigationDecision::Raise::Nothing;
    applyDecision(decision);
    // The browser follows the proceed flag, while any session call runs later from raise's zero
    // timer.
    return decision.proceed;
}

bool BrowserForm::localPageShown() const
{
    return isOwnPage(m_page->url(), m_app.WorkDir);
}

void BrowserForm::applyDecision(const NavigationDecision &d, const std::optional<PostedForm> &form)
{
    using Raise = NavigationDecision::Raise;
    switch (d.raise) {
    case Raise::SubmitCommand:
        raise(QStringLiteral("SUBMITCOMMAND"), d.appletId, d.data, form);
        break;
    case Raise::NewCommand:
        raise(QStringLiteral("NEWCOMMAND"), d.appletId, d.data);
        break;
    case Raise::AppletRequest:
        QTimer::singleShot(0, this, [this, q = d.data] { m_session.ProcessJavaAppletCommand(q); });
        break;
    case Raise::QueueFrame:
        m_frames.todoFrames.add(d.data);
        break;
    case Raise::StatusText:
        QTimer::singleShot(0, this,
                           [this, t = d.data] { displayCommand(QStringLiteral("UPDATESTATUS"), t); });
        break;
    case Raise::Nothing:
        break;
    }
    if (d.outOfSynch)
        markOutOfSynch();
}

void BrowserForm::onFormPosted(const QString &actionUrl, const QString &targetFrame,
                               const QString &windowName, const QString &body, const QString &shownForm)
{
    // A toolbar post's command reads the first form of its target frame. After
    // a click of the mouse the page does not answer that read while the command
    // waits for it (only once the wait has given up), so the page reads it at
    // the moment of the post and the command takes it from there.
    std::optional<PostedForm> form;
    // A post that read no form leaves form empty, so ObtainSubmitString reads the frame itself.
    if (!shownForm.isEmpty())
        form = PostedForm{targetFrame.isEmpty() ? QStringLiteral("SESSION") : targetFrame,
                          FormFields::fromJson(shownForm)};
    decidePageRequest(decoded(QUrl(actionUrl)), targetFrame, windowName, body, form);
}

void BrowserForm::onPseudoLink(const QString &href, const QString &targetFrame, const QString &windowName)
{
    decidePageRequest(href, targetFrame, windowName, std::nullopt);
}

void BrowserForm::decidePageRequest(const QString &url, const QString &targetFrame, const QString &windowName,
                                    const std::optional<QString> &postBody,
                                    const std::optional<PostedForm> &form)
{
    // Only the program's own pages speak to the session.
    if (!localPageShown())
        return;
    theActiveFrame = windowName;
    NavigationRequest request;
    request.url = url;
    request.targetFrame = targetFrame;
    request.postBody = postBody;
    request.buildingScreen = m_frames.bBuildingScreen;
    request.navigateTarget = theNavigateTarget;
    applyDecision(m_rules.decide(request), form);
}

void BrowserForm::onTopLoadFinished(bool)
{
    m_loading = false;
    // In operator mode the history is emptied after every load, leaving no page to go back to.
    if (operatorMode())
        m_page->history()->clear();
    // The helper follows the page's input widget, which a new document may replace.
    if (m_helper)
        m_helper->SetWebCtl(m_view);
    if (bWaitingForWeb) {
        displayCommand(QStringLiteral("STATE"), QStringLiteral("READY"));
        displayCommand(QStringLiteral("UPDATESTATUS"), QStringLiteral("Download complete."));
    }
    const QString pageUrl = decoded(m_page->url());
    QPointer<BrowserForm> self(this);
    m_page->runJavaScript(QStringLiteral("window.__quor ? JSON.stringify(window.__quor.topLoaded()) : null"),
                          [self, pageUrl](const QVariant &result) {
                              if (!self || self->m_closing)
                                  return;
                              // A result that is not a JSON object gives an empty info, which then
                              // carries only the page's URL.
                              QJsonObject info = QJsonDocument::fromJson(result.toString().toUtf8()).object();
                              // What a foreign page reports of its includes and frames does not count.
                              if (!self->localPageShown()) {
                                  info.remove(QStringLiteral("includes"));
                                  info.remove(QStringLiteral("frames"));
                              }
                              if (info.isEmpty())
                                  info.insert(QStringLiteral("url"), pageUrl);
                              self->documentComplete(info, true);
                          });
}

void BrowserForm::onFrameShown(const QString &frameName, const QString &url)
{
    const QUrl shown(url);
    // Blank pages and the program's own local pages are left alone; only other pages are checked
    // against the rules by frame name.
    if (url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive) ||
        (shown.isLocalFile() && isOwnPage(shown, m_app.WorkDir)))
        return;
    // A page of another origin keeps its address to itself: it is the one the
    // last frame navigation went to.
    NavigationRequest request;
    request.url = url.isEmpty() ? m_lastFrameUrl : decoded(shown);
    request.targetFrame = frameName;
    if (m_rules.decide(request).outOfSynch)
        markOutOfSynch();
}

void BrowserForm::onFrameLoaded(const QString &json)
{
    documentComplete(QJsonDocument::fromJson(json.toUtf8()).object(), false);
}

void BrowserForm::documentComplete(const QJsonObject &info, bool topWindow)
{
    const QString url = decoded(QUrl(info.value(QStringLiteral("url")).toString()));
    // An empty URL, an about: page or a URL holding '#' ends here without changing anything.
    if (url.isEmpty() || url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive) ||
        url.contains(QLatin1Char('#')))
        return;
    m_Title.clear();
    if (topWindow) {
        // Only the top document's report replaces the known frame names; frame reports leave them
        // as they are.
        m_frameNames.clear();
        for (const QJsonValue &v : info.value(QStringLiteral("frames")).toArray())
            m_frameNames << v.toString();
    }
    const QString mime = info.value(QStringLiteral("mime")).toString();
    if (mime.contains(QLatin1String("HTML"), Qt::CaseInsensitive)) {
        const bool frameset = !m_session.screenState().currentFrameset.isEmpty();
        // The frame name counts only with a frameset, and then the SESSION frame's title names the
        // window.
        const QString name = frameset ? info.value(QStringLiteral("name")).toString() : QString();
        if (frameset && name.compare(QLatin1String("SESSION"), Qt::CaseInsensitive) == 0) {
            m_Title = info.value(QStringLiteral("title")).toString();
            setWindowTitle(m_session.SessionName() + QStringLiteral(" - ") + m_Title);
        }
        for (const QJsonValue &v : info.value(QStringLiteral("includes")).toArray()) {
            const QJsonArray inc = v.toArray();
            // Each include is an array whose entries 1 and 2 are read; it is queued in
            // g_todoQuorInclude with the frame's name.
            g_todoQuorInclude.append(HTMLType{name, inc.at(1).toString(), inc.at(2).toString()});
        }
        lastDocPath.clear();
    } else {
        bNavigatingDoc = false;
    }
    // A local file URL reaches the tracker as a path, any other URL as the decoded text.
    const QString path = QUrl(info.value(QStringLiteral("url")).toString()).isLocalFile()
                             ? QUrl(info.value(QStringLiteral("url")).toString()).toLocalFile()
                             : url;
    m_frames.documentComplete(path);
    // The finished document may be the frame a waiting fill needs, so the queue is tried again.
    flushPendingFills();
    if (m_frame && m_frame->isForeground()) {
        m_view->setFocus();
        Home();
    }
    if (m_frame)
        m_frame->set_client_idle(this);
    Q_EMIT documentCompleted(url);
}

void BrowserForm::onStatusText(const QString &text)
{
    // The same text twice in a row does nothing, and texts from foreign pages are ignored.
    if (text == lastStatusText || !localPageShown())
        return;
    lastStatusText = text;
    const bool locked = m_frame && m_frame->clientLocked();
    if (text.compare(QLatin1String("quor:lock"), Qt::CaseInsensitive) == 0) {
        if (!locked) {
            m_session.Execute(QStringLiteral("WRITELOG"), QString(), QStringLiteral("quor:lock"));
            ClientLock(true);
        }
        return;
    }
    if (text.compare(QLatin1String("quor:unlock"), Qt::CaseInsensitive) == 0 && locked) {
        m_session.Execute(QStringLiteral("WRITELOG"), QString(), QStringLiteral("quor:unlock"));
        ClientLock(false);
    }
    // A WRITELOG: part anywhere in the text logs what follows it; "x WRITELOG:done" logs "done",
    // and a blank rest logs nothing.
    const qsizetype at = text.indexOf(QLatin1String("WRITELOG:"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        const QString line = text.mid(at + 9);
        if (!line.trimmed().isEmpty())
            m_session.Execute(QStringLiteral("WRITELOG"), QString(), line);
    }
}

void BrowserForm::onTitleChanged(const QString &title)
{
    const QString t = title.isEmpty() ? QStringLiteral(" ") : title;
    if (m_Title.isEmpty())
        m_Title = QStringLiteral(" ");
    // A title that still looks like a file name (.htm or .vbd) keeps the last real title; with
    // m_Title "Orders", a title "page.htm" leaves the window named after "Orders".
    if (t.contains(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        t.contains(QLatin1String(".vbd"), Qt::CaseInsensitive)) {
        setWindowTitle(m_session.SessionName() + QStringLiteral(" - ") + m_Title);
    } else {
        setWindowTitle(m_session.SessionName() + QStringLiteral(" - ") + t);
        m_Title = t;
    }
}

std::optional<QList<FormElement>> BrowserForm::readFirstForm(const QString &frameName, int timeoutMs)
{
    struct Wait
    {
        bool done = false;
        QVariant result;
    };
    // The shared Wait and the QPointer let an answer that arrives after the timeout, when the loop
    // is gone, still be stored without touching the loop.
    auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    QPointer<QEventLoop> loopRef(&loop);
    m_page->runJavaScript(QStringLiteral("JSON.stringify(") + call("readFirstForm", {frameName}) +
                              QLatin1Char(')'),
                          [wait, loopRef](const QVariant &v) {
                              wait->done = true;
                              wait->result = v;
                              if (loopRef)
                                  loopRef->quit();
                          });
    // The loop runs only when the answer has not come at once; user input is held back while it
    // waits, and on timeout the result stays empty.
    if (!wait->done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return FormFields::fromJson(wait->result.toString());
}

QString BrowserForm::ObtainSubmitString(const QString &frameName, int timeoutMs)
{
    const QString frame = frameName.isEmpty() ? QStringLiteral("SESSION") : frameName;
    // A form read at the post for the same frame, ignoring case, is used instead of asking the
    // page (see onFormPosted).
    const bool posted = m_postedForm && m_postedForm->frame.compare(frame, Qt::CaseInsensitive) == 0;
    const auto elements = posted ? m_postedForm->elements : readFirstForm(frame, timeoutMs);
    if (!elements) {
        // When there is no form, a status line is shown and the submit string is empty.
        displayCommand(QStringLiteral("UPDATESTATUS"), FormFields::noFormText(frame));
        return QString();
    }
    return FormFields::ObtainSubmitString(*elements);
}

std::optional<QString> BrowserForm::get_html_value(const QString &theName, int timeoutMs)
{
    // Always reads the SESSION frame's first form, never the posted one.
    const auto elements = readFirstForm(QStringLiteral("SESSION"), timeoutMs);
    if (!elements)
        return std::nullopt;
    return FormFields::get_html_value(*elements, theName);
}
