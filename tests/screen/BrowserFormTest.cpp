/*
 * Exercises BrowserForm, the web-engine window that shows host screens, against a fake session and
 * a fake main frame. Each test writes HTML into a temporary work directory and shows it through
 * session.commands.ShowServerPage, as the command dispatch does. It then drives the page with
 * JavaScript and waits on the event loop for finished documents or recorded session calls. Checks
 * cover submit strings, command links, framesets with sections and includes, toolbar posts, the
 * isolation of web pages and of local files outside the program's directories, scripts that never
 * return, and controls laid over embedded objects. PostCatcher's local HTTP servers stand in for
 * the web.
 */
#include "screen/BrowserForm.h"

#include "ScreenFakes.h"
#include "config/Preferences.h"
#include "postdata/PostDataDecoder.h"
#include "screen/EmbeddedControlFactory.h"
#include "screen/EmbeddedObjects.h"
#include "screen/PageBridge.h"
#include "screen/PageScript.h"
#include "screen/ScreenPage.h"

#include "../support/EventLoopWait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Separator of submit strings and directives: each name and value is preceded by it.
const QChar sep(0x81);

// Makes a label for every control a page embeds, and keeps what the page asked for.
class RecordingControlFactory : public EmbeddedControlFactory
{
public:
    // Only the class "testlist" gets a widget; for any other name the factory returns nullptr,
    // which is how an unknown class makes nothing. The host is kept so a test can talk back to the
    // page through it.
    QWidget *create(const QString &className, const QVariantMap &parameters, EmbeddedControlHost &host,
                    QWidget *parent) override
    {
        if (className != QLatin1String("testlist"))
            return nullptr;
        made << className;
        params = parameters;
        this->host = &host;
        widget = new QLabel(QStringLiteral("list"), parent);
        return widget;
    }
    QStringList made;
    QVariantMap params;
    EmbeddedControlHost *host = nullptr;
    // QPointer turns null when the form deletes the control, which lets a test see the next screen
    // take it away.
    QPointer<QWidget> widget;
};

class BrowserFormTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so dir exists before prefs reads its path, and frame
    // exists before session takes its address. The form is made in the body, once the work
    // directory exists.
    BrowserFormTest() : prefs(dir.path() + QStringLiteral("/")), session(app, prefs, &frame)
    {
        app.WorkDir = dir.path() + QStringLiteral("/corvatmp1/");
        QDir().mkpath(app.WorkDir);
        app.ProgramDir = dir.path() + QStringLiteral("/");
        session.sessionDir = dir.path() + QStringLiteral("/S101/");
        form = std::make_unique<BrowserForm>(session, &frame, app, prefs);
        form->resize(800, 600);
        // The window is registered with the session. completed collects the URL of every document
        // the form reports as finished, and the tests wait on its growth.
        session.window = form.get();
        QObject::connect(form.get(), &BrowserForm::documentCompleted,
                         [this](const QString &url) { completed << url; });
    }

    QString write(const QString &name, const QByteArray &html)
    {
        // Writes into the work directory and returns the full path; a failed open or write is not
        // checked here.
        const QString path = app.WorkDir + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(html);
        return path;
    }

    // Shows a screen as the dispatch does and waits until its document completed.
    bool show(const QString &path, const QString &directive = QString())
    {
        // Counting completions first makes the wait pass only on a new document, not one finished
        // earlier. It gives up after 10 seconds.
        const qsizetype before = completed.size();
        session.commands.ShowServerPage(path, directive);
        return qctest::waitUntil([&] { return completed.size() > before; }, 10000);
    }

    QVariant js(const QString &script)
    {
        // The answer may come after a time-out: it must not land on this stack frame.
        auto answer = std::make_shared<std::optional<QVariant>>();
        form->page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
        (void)qctest::waitUntil([&] { return answer->has_value(); }, 5000);
        // On a time-out the result is an invalid QVariant, so callers reading text get an empty
        // string.
        return answer->value_or(QVariant());
    }

    bool waitForCall(const QString &operation)
    {
        // Passes as soon as the fake session has recorded one call of the operation, within 5
        // seconds.
        return qctest::waitUntil([&] { return !session.callsOf(operation).isEmpty(); }, 5000);
    }

    // The main frame's timer: one queued frame per tick.
    void drainFrames()
    {
        for (int tick = 0; tick < 10 && !form->frames().todoFrames.isEmpty(); ++tick) {
            const qsizetype before = completed.size();
            QString name = form->frames().todoFrames.takeFirst();
            session.do_gui_command(QStringLiteral("NAVIGATEFRAME"), name);
            (void)qctest::waitUntil([&] { return completed.size() > before; }, 5000);
        }
    }

    // dir is declared first, so it is destroyed last, after the objects whose files live in it.
    // form is declared last, so it is destroyed first, while the session and frame it points at
    // still exist.
    QTemporaryDir dir;
    AppState app;
    Preferences prefs;
    FakeMainFrame frame;
    FakeSession session;
    QStringList completed;
    std::unique_ptr<BrowserForm> form;
};

// A sign-on screen with two empty fields and a submit button whose name carries the action ENTR.
const QByteArray kSignon = R"HTML(<html><head><meta charset="utf-8"><title>Signon Screen</title></head><body>
<form method="post" action="action.quor">
<input type="text" name="@OPER-ID" value="">
<input type="password" name="@PASSWORD" value="">
<input type="submit" name="@ACTION=ENTR" value="Sign on">
</form></body></html>)HTML";

TEST_F(BrowserFormTest, FilledSignOnScreenRaisesTheSubmitString)
{
    ASSERT_TRUE(show(write(QStringLiteral("s1.htm"), kSignon)));
    // The password holds characters a form post must URL-encode.
    js(QStringLiteral(
        "document.forms[0]['@OPER-ID'].value='demo';document.forms[0]['@PASSWORD'].value='p@ss w=1';"
        "document.forms[0]['@ACTION=ENTR'].click();"));
    ASSERT_TRUE(waitForCall(QStringLiteral("SUBMITCOMMAND")));
    const auto call = session.callsOf(QStringLiteral("SUBMITCOMMAND")).first();
    // The clicked button becomes the pending action in the applet id and is left out of the data.
    // The data holds each name and value, each led by the separator, plus one final separator.
    EXPECT_EQ(call.appletId, QStringLiteral("PENDING_ACTION:ENTR"));
    EXPECT_EQ(call.data,
              sep + QStringLiteral("@OPER-ID") + sep + "demo" + sep + "@PASSWORD" + sep + "p@ss w=1" + sep);
    // The page stays: the post never left the screen.
    EXPECT_TRUE(form->page()->url().toLocalFile().endsWith(QStringLiteral("s1.htm")));
    // Read straight from the page, the string has the same pairs but no final separator, and
    // get_html_value finds a field whatever the case of its name.
    EXPECT_EQ(form->ObtainSubmitString(),
              sep + QStringLiteral("@OPER-ID") + sep + "demo" + sep + "@PASSWORD" + sep + "p@ss w=1");
    EXPECT_EQ(form->get_html_value(QStringLiteral("@oper-id")), QStringLiteral("demo"));
}

// Reads one HTTP request from a local test server and answers it.
class PostCatcher : public QObject
{
public:
    // Listens on a free local port. Each connection's data collects in request until the header
    // end and Content-Length bytes of body are in; the body is then kept and a plain HTML answer
    // sent.
    explicit PostCatcher(QByteArray page = "<html>ok</html>") : answer(std::move(page))
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                request += s->readAll();
                const qsizetype end = request.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // Headers are searched in lower case, so Content-Length matches in any case. 15
                // skips "content-length:", and the value runs to the line's CRLF. Without that
                // header the body length is 0.
                const qsizetype at = request.toLower().indexOf("content-length:");
                const int length =
                    at < 0 ? 0
                           : request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toInt();
                // Waits for more data while the body is still short.
                if (request.size() < end + 4 + length)
                    return;
                body = request.mid(end + 4, length);
                s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + answer);
                s->disconnectFromHost();
            });
        });
    }
    QByteArray answer;
    QTcpServer server;
    QByteArray request;
    QByteArray body;
};

TEST_F(BrowserFormTest, HookBodyEqualsWhatChromiumPostsAndDecodes)
{
    // The form mixes every kind of control: a disabled field, an unchecked checkbox, a checkbox
    // without a value, a multiple select, a textarea with a line break and non-ASCII text, two
    // submit buttons, and a field after them.
    const QByteArray page = R"HTML(<html><head><meta charset="utf-8"></head><body>
<form method="post" action="action.quor">
<input type="hidden" name="f990" value="MENU">
<input type="text" name="NAME" value="Zoë &amp; Søn+Co 100% @home">
<input type="password" name="PW" value="a=b&c">
<input type="checkbox" name="OPT" value="A" checked><input type="checkbox" name="OPT" value="B">
<input type="checkbox" name="ON" checked>
<input type="radio" name="R" value="1"><input type="radio" name="R" value="2" checked>
<select name="SEL"><option value="x">x</option><option value="y" selected>y</option></select>
<select name="MULTI" multiple><option selected>m1</option><option>m2</option><option selected>m3</option></select>
<textarea name="NOTE">line one
line two €</textarea>
<input type="text" name="OFF" value="no" disabled>
<input type="submit" name="@ACTION=NEXT" value="Next &gt;">
<input type="submit" name="@ACTION=ENTR" value="Enter">
<input type="text" name="LAST" value="z">
</form></body></html>)HTML";
    ASSERT_TRUE(show(write(QStringLiteral("all.htm"), page)));

    QString hookBody;
    // The bridge's posted signal carries the body the page computed for the form; it is kept to
    // compare with what the browser itself sends.
    QObject::connect(form->findChild<PageBridge *>(), &PageBridge::posted,
                     [&](const QString &, const QString &, const QString &, const QString &body,
                         const QString &) { hookBody = body; });
    js(QStringLiteral("document.forms[0]['@ACTION=ENTR'].click();"));
    ASSERT_TRUE(qctest::waitUntil([&] { return !hookBody.isEmpty(); }, 5000));

    // The same click now posts to a local server, so the hook body can be compared byte for byte
    // with the body the browser really sent. Latin-1 suffices because that body is URL-encoded.
    PostCatcher catcher;
    ASSERT_TRUE(catcher.server.isListening());
    // Screens may not reach remote addresses; this test posts to its own local server.
    form->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    js(QStringLiteral("document.forms[0].action='http://127.0.0.1:%1/post';"
                      "document.forms[0]['@ACTION=ENTR'].click();")
           .arg(catcher.server.serverPort()));
    ASSERT_TRUE(qctest::waitUntil([&] { return !catcher.body.isEmpty(); }, 10000));
    EXPECT_EQ(hookBody.toLatin1(), catcher.body);

    QString body = hookBody;
    QString action;
    // Returns the submit string and sets action to the clicked button's action.
    const QString submit = qc::DecodePostData(body, action);
    EXPECT_EQ(action, QStringLiteral("ENTR"));
    // Disabled OFF and unchecked B are left out, a checkbox without a value sends "on", and each
    // selected MULTI option is its own pair. The textarea line break arrives as CRLF. NEXT is
    // absent because it was not clicked, and LAST, after the buttons, is kept, all in page order.
    const QString expected = sep + QStringLiteral("f990") + sep + "MENU" + sep + "NAME" + sep +
                             QStringLiteral("Zoë & Søn+Co 100% @home") + sep + "PW" + sep + "a=b&c" + sep +
                             "OPT" + sep + "A" + sep + "ON" + sep + "on" + sep + "R" + sep + "2" + sep +
                             "SEL" + sep + "y" + sep + "MULTI" + sep + "m1" + sep + "MULTI" + sep + "m3" +
                             sep + "NOTE" + sep + QStringLiteral("line one\r\nline two €") + sep + "LAST" +
                             sep + "z" + sep;
    EXPECT_EQ(submit, expected);
}

TEST_F(BrowserFormTest, ActionQuorAndCommandPrefixLinks)
{
    const QByteArray page = R"HTML(<html><body>
<a id="empty" href="action.quor">empty</a>
<a id="frame" href="action.quor?FRAME=MENU">menu</a>
<a id="cmd" href="action.quor?|NEXT|7">next</a>
<a id="help" href="HELP:topic">help</a>
<a id="menu" href="MENU:Help|About"><b>about</b></a>
</body></html>)HTML";
    ASSERT_TRUE(show(write(QStringLiteral("links.htm"), page)));
    // A FRAME= query queues the named frame and makes no session call.
    js(QStringLiteral("document.getElementById('frame').click()"));
    ASSERT_TRUE(
        qctest::waitUntil([&] { return form->frames().todoFrames.contains(QStringLiteral("MENU")); }, 5000));
    EXPECT_TRUE(session.calls.isEmpty());

    // An action.quor link with no query is turned down with a message in the ZFHSTATUS panel.
    js(QStringLiteral("document.getElementById('empty').click()"));
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            return frame.panels.value(QStringLiteral("ZFHSTATUS"))
                .contains(QStringLiteral(" - Bad or empty 'action.quor' or no fields in the form!"));
        },
        5000));

    // A query starting with a bar goes out as a new command, marked NO_HISTORY with the query as
    // data, and not as a submit.
    js(QStringLiteral("document.getElementById('cmd').click()"));
    ASSERT_TRUE(waitForCall(QStringLiteral("NEWCOMMAND")));
    EXPECT_EQ(session.callsOf(QStringLiteral("NEWCOMMAND")).first().appletId, QStringLiteral("NO_HISTORY"));
    EXPECT_EQ(session.callsOf(QStringLiteral("NEWCOMMAND")).first().data, QStringLiteral("|NEXT|7"));
    EXPECT_TRUE(session.callsOf(QStringLiteral("SUBMITCOMMAND")).isEmpty());

    // Links with the command prefixes are commands, their text as the page wrote it.
    js(QStringLiteral("document.getElementById('help').click(); document.querySelector('#menu b').click();"));
    ASSERT_TRUE(
        qctest::waitUntil([&] { return session.callsOf(QStringLiteral("NEWCOMMAND")).size() == 3; }, 5000));
    EXPECT_EQ(session.callsOf(QStringLiteral("NEWCOMMAND")).at(1).data, QStringLiteral("HELP:topic"));
    EXPECT_EQ(session.callsOf(QStringLiteral("NEWCOMMAND")).at(2).data, QStringLiteral("MENU:Help|About"));
}

TEST_F(BrowserFormTest, FramesetIsLaidOutFrameByFrameWithIncludesAndASectionFromAFile)
{
    const QString menu = write(QStringLiteral("menu.htm"), "<html><body><a href='x'>menu</a></body></html>");
    const QString screen = write(QStringLiteral("s2.htm"),
                                 R"HTML(<html><head><title>Work item</title></head><body>
<form method="post" action="action.quor"><input name="ITEM" value="42">
<input type="submit" name="@ACTION=ENTR" value="Go"></form>
<div quorkey="INCLUDE:BANNER">old</div><div quorkey="DETAIL">to fill</div></body></html>)HTML");
    const QString section = write(QStringLiteral("detail.txt"), "<b>one</b>\n<i>two</i>\r\nthree\n");
    const QString frameset =
        QStringLiteral("<html><frameset rows=\"70%,30%\"><frame name=\"SESSION\" src=\"a.htm\">"
                       "<frame name=\"MENU\" src=\"b.htm\"></frameset></html>");
    // The directive names the frame for the screen, then "FRAMESET:" with the frameset's name,
    // then the frameset's HTML, then two empty fields.
    QString d = sep + QStringLiteral("SESSION") + sep + "FRAMESET:WORK" + sep + frameset + sep + sep;
    ASSERT_TRUE(show(screen, d));
    // Only SESSION is queued, since its screen came with the directive; MENU waits for its own
    // ShowServerPage.
    EXPECT_EQ(form->frames().todoFrames.names(), QStringList{QStringLiteral("SESSION")});
    // The section comes right behind its screen, before the frame is loaded.
    session.commands.ShowServerPage(section, sep + QStringLiteral("SESSION/DETAIL") + sep + sep + sep + sep);
    drainFrames();
    session.commands.ShowServerPage(menu, sep + QStringLiteral("MENU") + sep + sep + sep + sep);
    drainFrames();
    ASSERT_TRUE(qctest::waitUntil([&] { return completed.size() >= 3; }, 5000));

    // The window title joins the session name and the SESSION page's title.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Demo - Work item"));
    // The INCLUDE: marker is collected as frame, tag and include name, in upper case; DETAIL,
    // which has no marker, is not an include.
    ASSERT_EQ(form->todoIncludes().size(), 1);
    EXPECT_EQ(form->todoIncludes().first(),
              (HTMLType{QStringLiteral("SESSION"), QStringLiteral("DIV"), QStringLiteral("BANNER")}));
    EXPECT_EQ(js(QStringLiteral("frames['MENU'].document.body.innerText")).toString(),
              QStringLiteral("menu"));

    // The section file's lines are joined with their LF and CRLF endings removed.
    EXPECT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral(
                          "frames['SESSION'].document.querySelector('[quorkey=DETAIL]').innerHTML"))
                       .toString() == QStringLiteral("<b>one</b><i>two</i>three");
        },
        5000));
    // Lower-case names still find the BANNER div in the SESSION frame.
    form->PopulateHTMLElement(QStringLiteral("banner"), QStringLiteral("div"), QStringLiteral("<p>new</p>"),
                              QStringLiteral("SESSION"), QString());
    EXPECT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral(
                          "frames['SESSION'].document.querySelector('[quorkey=BANNER]').innerHTML"))
                       .toString() == QStringLiteral("<p>new</p>");
        },
        5000));

    // The submit string is read from the SESSION frame's form, with the submit button left out.
    EXPECT_EQ(form->ObtainSubmitString(), sep + QStringLiteral("ITEM") + sep + "42");
    // A frame asked for again in this build is not reloaded; one the frameset lacks is dropped.
    form->NavigateFrame(QStringLiteral("MENU"), menu);
    form->NavigateFrame(QStringLiteral("NOSUCH"), menu);
    EXPECT_TRUE(form->frames().todoFrames.isEmpty());

    js(QStringLiteral("frames['SESSION'].document.forms[0]['@ACTION=ENTR'].click()"));
    ASSERT_TRUE(waitForCall(QStringLiteral("SUBMITCOMMAND")));
    EXPECT_EQ(session.callsOf(QStringLiteral("SUBMITCOMMAND")).first().data,
              sep + QStringLiteral("ITEM") + sep + "42" + sep);
}

TEST_F(BrowserFormTest, AToolbarPostReadsTheTargetFramesFormAsItWasWhenPosted)
{
    // The toolbar form posts to "quor.toolbar" with SESSION as its target.
    const QString toolbar = write(QStringLiteral("tb.htm"), R"HTML(<html><body>
<form method="post" action="quor.toolbar" target="SESSION"><input type="submit" name="@ACTION=SAVE" value="Save">
</form></body></html>)HTML");
    const QString screen = write(QStringLiteral("s3.htm"), R"HTML(<html><body>
<form method="post" action="action.quor"><input name="ITEM" value="42"><input name="NOTE" value=""></form>
</body></html>)HTML");
    const QString frameset =
        QStringLiteral("<html><frameset rows=\"20%,80%\"><frame name=\"TOOLBAR\" src=\"a.htm\">"
                       "<frame name=\"SESSION\" src=\"b.htm\"></frameset></html>");
    ASSERT_TRUE(
        show(screen, sep + QStringLiteral("SESSION") + sep + "FRAMESET:TB" + sep + frameset + sep + sep));
    drainFrames();
    session.commands.ShowServerPage(toolbar, sep + QStringLiteral("TOOLBAR") + sep + sep + sep + sep);
    drainFrames();
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return js(QStringLiteral("frames['TOOLBAR'].document.forms.length")).toInt() == 1; }, 5000));

    // The command layer reads the target frame's form while the command runs.
    QStringList read;
    // onExecute runs while the fake session records the command, so ObtainSubmitString reads the
    // page at that moment.
    session.onExecute = [&](const FakeSession::Call &c) {
        if (c.operation == QLatin1String("SUBMITCOMMAND"))
            read << form->ObtainSubmitString(c.appletId);
    };
    // NOTE is set before the click and changed again in the same script right after it.
    js(QStringLiteral("frames['SESSION'].document.forms[0].NOTE.value='typed';"
                      "frames['TOOLBAR'].document.forms[0]['@ACTION=SAVE'].click();"
                      "frames['SESSION'].document.forms[0].NOTE.value='later';"));
    ASSERT_TRUE(waitForCall(QStringLiteral("SUBMITCOMMAND")));
    const auto call = session.callsOf(QStringLiteral("SUBMITCOMMAND")).first();
    // A toolbar post names the target frame as applet id and sends only the action as data.
    EXPECT_EQ(call.appletId, QStringLiteral("SESSION"));
    EXPECT_EQ(call.data, QStringLiteral("SAVE"));
    // Inside the command the form reads "typed", its value when posted, not "later".
    EXPECT_EQ(read, QStringList{sep + QStringLiteral("ITEM") + sep + "42" + sep + "NOTE" + sep + "typed"});
    // Outside that command the page is read as it is now.
    EXPECT_EQ(form->ObtainSubmitString(QStringLiteral("SESSION")),
              sep + QStringLiteral("ITEM") + sep + "42" + sep + "NOTE" + sep + "later");
}

// A frameset of a MENU and a SESSION frame, each showing a screen with a link
// to a web page.
class FramesetScreenTest : public BrowserFormTest
{
protected:
    void SetUp() override
    {
        // Shows the SESSION screen with the WORK frameset, then the MENU screen, and waits until
        // both are loaded. "sm" is the text of MENU's two links.
        ASSERT_TRUE(web.server.isListening());
        const QByteArray address =
            "http://127.0.0.1:" + QByteArray::number(web.server.serverPort()) + "/page";
        const QString menu = write(QStringLiteral("menu.htm"),
                                   "<html><body><a id='to-session' target='SESSION' href='" + address +
                                       "'>s</a><a id='here' href='" + address + "'>m</a></body></html>");
        const QString screen = write(QStringLiteral("s4.htm"), "<html><body><form><input name='A' value='1'>"
                                                               "</form><a id='web' href='" +
                                                                   address + "'>w</a></body></html>");
        ASSERT_TRUE(show(screen, directive(QStringLiteral("SESSION"))));
        drainFrames();
        session.commands.ShowServerPage(menu, sep + QStringLiteral("MENU") + sep + sep + sep + sep);
        drainFrames();
        ASSERT_TRUE(qctest::waitUntil(
            [&] {
                return form->isLoadComplete() && frameText(QStringLiteral("MENU")) == QStringLiteral("sm");
            },
            5000));
        ASSERT_EQ(session.state.currentFrameset, QStringLiteral("WORK"));
    }

    QString directive(const QString &page) const
    {
        // The page argument names the frame the screen goes to, inside the WORK frameset of MENU
        // and SESSION.
        const QString frameset =
            QStringLiteral("<html><frameset cols=\"30%,70%\"><frame name=\"MENU\" src=\"a.htm\">"
                           "<frame name=\"SESSION\" src=\"b.htm\"></frameset></html>");
        return sep + page + sep + "FRAMESET:WORK" + sep + frameset + sep + sep;
    }

    // The text of a frame of the shown frameset; "(web)" when it shows a page of
    // another origin, "" when there is no such frame.
    QString frameText(const QString &name)
    {
        // "(web)" comes from the exception thrown when reading a cross-origin document;
        // PageScript::quoted turns the name into a JavaScript string.
        return js(QStringLiteral(
                      "(function () { var f = document.getElementsByName(%1)[0]; if (!f) return '';"
                      " try { return f.contentWindow.document.body.innerText; }"
                      " catch (e) { return '(web)'; } })()")
                      .arg(PageScript::quoted(name)))
            .toString();
    }

    // The host's next screen for the SESSION frame, laid out as the display
    // commands do, after the client went idle (the main frame then forgets the
    // frames loaded).
    bool showNextScreen()
    {
        const QString next = write(QStringLiteral("next.htm"), "<html><body>next screen</body></html>");
        // Without this, SESSION would count as already loaded in this build and would not load
        // again.
        form->frames().doneFrames.clear();
        session.commands.ShowServerPage(next, directive(QStringLiteral("SESSION")));
        drainFrames();
        // Passes when loading is done, no frame is queued and SESSION shows the new screen, within
        // 10 seconds.
        return qctest::waitUntil(
            [&] {
                return form->isLoadComplete() && form->frames().todoFrames.isEmpty() &&
                       frameText(QStringLiteral("SESSION")) == QStringLiteral("next screen");
            },
            10000);
    }

    // The local web server that every link in these screens points to.
    PostCatcher web{"<html><body>the web</body></html>"};
};

class WebLinkInFrameTest : public FramesetScreenTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(WebLinkInFrameTest, AWebPageInTheSessionFrameMarksTheScreenOutOfStepAndTheNextScreenShows)
{
    const struct
    {
        const char *name;
        const char *frame; // where the web page goes
        const char *click;
        bool outOfStep;
    } cases[] = {
        {"link in the SESSION frame", "SESSION", "frames['SESSION'].document.getElementById('web').click()",
         true},
        {"link in the MENU frame to SESSION", "SESSION",
         "frames['MENU'].document.getElementById('to-session').click()", true},
        {"link in the MENU frame to itself", "MENU", "frames['MENU'].document.getElementById('here').click()",
         false},
    };
    // The parameter picks one case, so each case runs in a fresh fixture.
    const auto &c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    js(QString::fromLatin1(c.click));
    // Waits until the named frame holds the cross-origin page.
    ASSERT_TRUE(qctest::waitUntil(
        [&] { return frameText(QLatin1String(c.frame)) == QStringLiteral("(web)"); }, 10000));
    // A web page in SESSION marks the screen out of step and clears the current frameset; one in
    // MENU leaves both alone.
    if (c.outOfStep) {
        EXPECT_TRUE(qctest::waitUntil([&] { return session.state.OutofSynch; }, 5000));
        EXPECT_EQ(session.state.currentFrameset, QString());
    } else {
        // A fixed pause gives a late state change time to arrive before checking that none came.
        QTest::qWait(300);
        EXPECT_FALSE(session.state.OutofSynch);
        EXPECT_EQ(session.state.currentFrameset, QStringLiteral("WORK"));
    }
    // The host's next screen shows, and the client goes idle again.
    frame.log.clear();
    ASSERT_TRUE(showNextScreen());
    EXPECT_FALSE(form->frames().bBuildingScreen);
    EXPECT_TRUE(frame.log.contains(QStringLiteral("idle")));
    // The next screen brings WORK back as the current frameset.
    EXPECT_EQ(session.state.currentFrameset, QStringLiteral("WORK"));
}

INSTANTIATE_TEST_SUITE_P(Links, WebLinkInFrameTest, ::testing::Values(0, 1, 2));

TEST_F(FramesetScreenTest, AFrameThatIsGoneBringsTheScreenBackWhole)
{
    // A page's script takes the SESSION frame away.
    js(QStringLiteral("document.getElementsByName('SESSION')[0].remove()"));
    // The frame is gone, so the helper finds no element and returns an empty string.
    ASSERT_EQ(frameText(QStringLiteral("SESSION")), QString());
    const QString next = write(QStringLiteral("next.htm"), "<html><body>next screen</body></html>");
    const qsizetype before = completed.size();
    // Clears doneFrames so SESSION is not skipped as already loaded, as in showNextScreen.
    form->frames().doneFrames.clear();
    session.commands.ShowServerPage(next, directive(QStringLiteral("SESSION")));
    drainFrames();
    ASSERT_TRUE(qctest::waitUntil(
        [&] {
            return completed.size() > before && form->isLoadComplete() && form->frames().todoFrames.isEmpty();
        },
        10000));
    // With no SESSION frame to fill, the next screen loads as the whole page. The screen is out of
    // step, no frameset is current, and no build is left running.
    EXPECT_TRUE(form->page()->url().toLocalFile().endsWith(QStringLiteral("next.htm")));
    EXPECT_TRUE(session.state.OutofSynch);
    EXPECT_EQ(session.state.currentFrameset, QString());
    EXPECT_FALSE(form->frames().bBuildingScreen);
}

TEST_F(BrowserFormTest, BadScreensLeaveTheWindowWorkingAndSendNothing)
{
    // The page throws while loading, posts its form to a remote port, and links to a directory and
    // to a javascript: URL.
    const QByteArray bad = R"HTML(<html><body><script>throw new Error('x');</script>
<form method="post" action="http://127.0.0.1:9/elsewhere"><input name="A" value="1"></form>
<a id="dir" href=".">dir</a><a id="js" href="javascript:void(0)">js</a></body></html>)HTML";
    ASSERT_TRUE(show(write(QStringLiteral("bad.htm"), bad)));
    js(QStringLiteral("document.getElementById('dir').click(); document.getElementById('js').click();"));
    // Neither click may take the window off the page.
    QTest::qWait(300);
    EXPECT_TRUE(form->page()->url().toLocalFile().endsWith(QStringLiteral("bad.htm")));
    // A screen file that does not exist is shown without waiting for completion, and the next good
    // screen must still show.
    session.commands.ShowServerPage(app.WorkDir + QStringLiteral("missing.htm"), QString());
    QTest::qWait(500);
    EXPECT_TRUE(show(write(QStringLiteral("s1.htm"), kSignon)));
    EXPECT_TRUE(session.calls.isEmpty());
    // The sign-on fields are empty, so each name's separator is followed by nothing.
    EXPECT_EQ(form->ObtainSubmitString(), sep + QStringLiteral("@OPER-ID") + sep + sep + "@PASSWORD" + sep);
}

TEST_F(BrowserFormTest, PagesFromTheWebCannotSpeakToTheHost)
{
    PostCatcher web(R"HTML(<html><body><a id="cmd" href="HELP:topic">help</a>
<a id="act" href="action.quor?|NEXT|7">next</a></body></html>)HTML");
    ASSERT_TRUE(web.server.isListening());
    QString url = QStringLiteral("http://127.0.0.1:%1/page").arg(web.server.serverPort());
    // NAVIGATE loads a web page the session asked for.
    session.do_gui_command(QStringLiteral("NAVIGATE"), url);
    ASSERT_TRUE(
        qctest::waitUntil([&] { return completed.filter(QStringLiteral("/page")).size() == 1; }, 10000));
    EXPECT_FALSE(session.state.OutofSynch); // the page NAVIGATE asked for
    // The page tries a command link, an action link, a direct bridge message and a WRITELOG status
    // line; none may reach the session.
    js(QStringLiteral(
        "document.getElementById('cmd').click(); document.getElementById('act').click();"
        "window.__quor.send('formPosted', ['action.quor', '', '', '%40ACTION%3DENTR=x&A=1', '']);"
        "window.status = 'WRITELOG:from the web';"));
    QTest::qWait(500);
    EXPECT_TRUE(session.callsOf(QStringLiteral("NEWCOMMAND")).isEmpty());
    EXPECT_TRUE(session.callsOf(QStringLiteral("SUBMITCOMMAND")).isEmpty());
    EXPECT_TRUE(session.callsOf(QStringLiteral("WRITELOG")).isEmpty());
}

TEST_F(BrowserFormTest, LocalPagesOutsideTheWorkDirectoryCannotSpeakToTheHost)
{
    const QByteArray page = R"HTML(<html><body><a id="cmd" href="HELP:topic">help</a>
<form method="post" action="action.quor"><input name="A" value="1">
<input type="submit" name="@ACTION=ENTR" value="Go"></form></body></html>)HTML";
    const QString outside = dir.path() + QStringLiteral("/outside.htm");
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(page);
    f.close();
    // A symbolic link inside the work directory points at the page outside it.
    ASSERT_TRUE(QFile::link(outside, app.WorkDir + QStringLiteral("link.htm")));
    QString outsideUrl = QUrl::fromLocalFile(outside).toString();
    struct Case
    {
        const char *name;
        std::function<void()> show;
    } cases[] = {
        {"a screen that links out of the work directory",
         [&] { session.commands.ShowServerPage(app.WorkDir + QStringLiteral("link.htm"), QString()); }},
        {"a file elsewhere", [&] { session.do_gui_command(QStringLiteral("NAVIGATE"), outsideUrl); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = completed.size();
        c.show();
        ASSERT_TRUE(qctest::waitUntil([&] { return completed.size() > before; }, 10000));
        // Clicks the command link and submits the form; neither may be recorded in either case.
        js(QStringLiteral("document.getElementById('cmd').click();"
                          "document.forms[0]['@ACTION=ENTR'].click();"));
        QTest::qWait(300);
        EXPECT_TRUE(session.callsOf(QStringLiteral("NEWCOMMAND")).isEmpty());
        EXPECT_TRUE(session.callsOf(QStringLiteral("SUBMITCOMMAND")).isEmpty());
    }
}

// What a page can move in the screen layer: compared before and after it calls the bridge.
struct ScreenLayerState
{
    QStringList calls, guiCommands, frameLog, todoFrames, completed;
    qsizetype includes = 0;
    bool building = false, framesetComplete = false, outOfSynch = false;
    // The defaulted comparison lets snapshots be compared whole; the test compares field by field
    // so a failure names the field.
    bool operator==(const ScreenLayerState &) const = default;
};

TEST_F(BrowserFormTest, APageFromTheWebMovesNothingThroughAnyBridgeCall)
{
    // The page holds an include of its own and keeps what the screen layer hands to it.
    PostCatcher web(R"HTML(<html><head><title>web</title><script>
window.handedOver = [];
window.__quor.populate = function () { window.handedOver.push([].slice.call(arguments)); return 1; };
</script></head><body><div quorkey="INCLUDE:BANNER">x</div></body></html>)HTML");
    ASSERT_TRUE(web.server.isListening());
    QString url = QStringLiteral("http://127.0.0.1:%1/page").arg(web.server.serverPort());
    session.do_gui_command(QStringLiteral("NAVIGATE"), url);
    ASSERT_TRUE(
        qctest::waitUntil([&] { return completed.filter(QStringLiteral("/page")).size() == 1; }, 10000));
    // Includes on a web page are not collected.
    EXPECT_TRUE(form->todoIncludes().isEmpty()) << "includes collected from a web page";

    // As if a screen build were under way when the page speaks.
    form->frames().bBuildingScreen = true;
    form->frames().urlofFrameset = app.WorkDir + QStringLiteral("fs.htm");
    // Captures what a bridge message could move: each session call as one line, GUI commands,
    // frame log, queued frames, finished documents, the include count and the build flags.
    const auto snapshot = [&] {
        ScreenLayerState s;
        for (const auto &c : session.calls)
            s.calls << c.operation + u'|' + c.appletId + u'|' + c.data;
        s.guiCommands = session.guiCommands;
        s.frameLog = frame.log;
        s.todoFrames = form->frames().todoFrames.names();
        s.completed = completed;
        s.includes = form->todoIncludes().size();
        s.building = form->frames().bBuildingScreen;
        s.framesetComplete = form->frames().framesetcomplete;
        s.outOfSynch = session.state.OutofSynch;
        return s;
    };
    // The frameComplete case claims to come from the frameset's own file.
    const QString screenUrl = QUrl::fromLocalFile(app.WorkDir + QStringLiteral("fs.htm")).toString();
    struct Case
    {
        const char *name;
        const char *slot;
        QString arguments;
    } cases[] = {
        {"a form post", "formPosted",
         QStringLiteral("['action.quor', '', '', '%40ACTION%3DENTR=x&A=1', '']")},
        {"a toolbar post with its form", "formPosted",
         QStringLiteral("['quor.toolbar', '', '', '%40ACTION%3DSAVE=x', '[]']")},
        {"a command link", "linkFollowed", QStringLiteral("['HELP:topic', '', '']")},
        {"a frame link", "linkFollowed", QStringLiteral("['action.quor?FRAME=MENU', '', '']")},
        {"a finished frame with includes", "frameComplete",
         QStringLiteral("[JSON.stringify({url: '%1', name: 'SESSION', mime: 'text/html', title: 't', "
                        "includes: [['SESSION', 'DIV', 'BANNER']]})]")
             .arg(screenUrl)},
        {"a frame showing another page", "frameShown", QStringLiteral("['SESSION', 'http://127.0.0.1:9/x']")},
        {"a lock", "statusText", QStringLiteral("['quor:lock']")},
        {"a log line", "statusText", QStringLiteral("['WRITELOG:from the web']")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenLayerState before = snapshot();
        // Each case sends one message straight through window.__quor.send, as any page script can.
        js(QStringLiteral("window.__quor.send('%1', %2);").arg(QLatin1String(c.slot), c.arguments));
        // The bridge answers through the event loop: give it time to arrive.
        QTest::qWait(300);
        const ScreenLayerState after = snapshot();
        EXPECT_EQ(after.calls, before.calls);
        EXPECT_EQ(after.guiCommands, before.guiCommands);
        EXPECT_EQ(after.frameLog, before.frameLog);
        EXPECT_EQ(after.todoFrames, before.todoFrames);
        EXPECT_EQ(after.completed, before.completed);
        EXPECT_EQ(after.includes, before.includes);
        EXPECT_EQ(after.building, before.building);
        EXPECT_EQ(after.framesetComplete, before.framesetComplete);
        EXPECT_EQ(after.outOfSynch, before.outOfSynch);
        // A "quor:lock" status must not lock the main frame.
        EXPECT_FALSE(frame.locked);
    }

    // Nor does it get a control of the program's laid over it.
    RecordingControlFactory factory;
    form->setControlFactory(&factory);
    // An embedAdded message asks for a testlist control; the factory must not be called and no
    // embedded object recorded.
    js(QStringLiteral("window.__quor.send('embedAdded', ['#1', 'testlist', '{}', '{}']);"));
    QTest::qWait(300);
    EXPECT_TRUE(factory.made.isEmpty());
    EXPECT_EQ(form->embeddedObjects().count(), 0);

    // Host data meant for a screen never reaches the web page.
    form->frames().bBuildingScreen = false;
    form->PopulateHTMLElement(QStringLiteral("BANNER"), QStringLiteral("DIV"), QStringLiteral("host data"),
                              QString(), QString());
    QTest::qWait(300);
    // handedOver would hold the arguments if the page's populate had been called.
    EXPECT_EQ(js(QStringLiteral("window.handedOver.length")).toInt(), 0);
}

TEST_F(BrowserFormTest, AScreenLoadsLocalFilesOnlyFromTheProgramsDirectories)
{
    // One pixel, so that an image that loads is a real image.
    const QByteArray gif =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    // A second temporary directory, outside the program's directories, holds the files that must
    // not load.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // True only when the whole content was written.
    const auto put = [](const QString &path, const QByteArray &content) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    const QString out = elsewhere.path() + u'/';
    const QString work = app.WorkDir;
    ASSERT_TRUE(put(out + QStringLiteral("key.txt"), "secret"));
    ASSERT_TRUE(put(out + QStringLiteral("mail.htm"), "<html><body>secret</body></html>"));
    ASSERT_TRUE(put(out + QStringLiteral("pixel.gif"), gif));
    ASSERT_TRUE(put(work + QStringLiteral("data.txt"), "inside"));
    ASSERT_TRUE(put(work + QStringLiteral("part.htm"), "<html><body>inside</body></html>"));
    ASSERT_TRUE(put(work + QStringLiteral("pixel.gif"), gif));
    ASSERT_TRUE(put(app.ProgramDir + QStringLiteral("logo.gif"), gif));
    // A symbolic link in the work directory to the outside key file; reading through it must fail
    // too.
    ASSERT_TRUE(QFile::link(out + QStringLiteral("key.txt"), work + QStringLiteral("key.txt")));

    const auto url = [](const QString &path) { return QUrl::fromLocalFile(path).toString(); };
    // "xhr" reads text by script, "frame" reads an iframe's document, and "img" loads an image.
    // Results are "loaded", "loaded:" with the text, or "failed".
    struct Case
    {
        const char *name;
        const char *kind; // how the page asks for it: "xhr", "frame" or "img"
        QString url;
        QString result;
    } cases[] = {
        {"a text file in the work directory", "xhr", url(work + QStringLiteral("data.txt")),
         QStringLiteral("loaded:inside")},
        {"a page in the work directory in a frame", "frame", url(work + QStringLiteral("part.htm")),
         QStringLiteral("loaded:inside")},
        {"an image in the work directory", "img", url(work + QStringLiteral("pixel.gif")),
         QStringLiteral("loaded")},
        {"an image in the program directory", "img", url(app.ProgramDir + QStringLiteral("logo.gif")),
         QStringLiteral("loaded")},
        {"a key file elsewhere", "xhr", url(out + QStringLiteral("key.txt")), QStringLiteral("failed")},
        {"a key file through a link in the work directory", "xhr", url(work + QStringLiteral("key.txt")),
         QStringLiteral("failed")},
        {"a page elsewhere in a frame", "frame", url(out + QStringLiteral("mail.htm")),
         QStringLiteral("failed")},
        {"an image elsewhere", "img", url(out + QStringLiteral("pixel.gif")), QStringLiteral("failed")},
    };
    QString calls;
    // One ask() call per case, keyed by the case's index.
    for (size_t i = 0; i < std::size(cases); ++i)
        calls +=
            QStringLiteral("ask(%1, '%2', '%3');").arg(i).arg(QLatin1String(cases[i].kind), cases[i].url);
    // ask() records one result per key; a frame whose document cannot be read records "failed"
    // through the caught exception.
    const QByteArray page = R"HTML(<html><body><script>
window.results = {};
function ask(key, kind, url) {
  var done = function (r) { results[key] = r; };
  if (kind === 'xhr') {
    var x = new XMLHttpRequest();
    x.onload = function () { done('loaded:' + x.responseText); };
    x.onerror = function () { done('failed'); };
    try { x.open('GET', url); x.send(); } catch (e) { done('failed'); }
  } else if (kind === 'frame') {
    var f = document.createElement('iframe');
    f.onload = function () {
      try { done('loaded:' + f.contentDocument.body.innerText); } catch (e) { done('failed'); }
    };
    f.src = url;
    document.body.appendChild(f);
  } else {
    var i = new Image();
    i.onload = function () { done('loaded'); };
    i.onerror = function () { done('failed'); };
    i.src = url;
  }
}
</script></body></html>)HTML";
    ASSERT_TRUE(show(write(QStringLiteral("reader.htm"), page)));
    js(calls);
    const QString count = QStringLiteral("Object.keys(window.results).length");
    // Waits until every case has a result; on a time-out the message shows the results that did
    // arrive.
    ASSERT_TRUE(qctest::waitUntil([&] { return js(count).toInt() == int(std::size(cases)); }, 10000))
        << js(QStringLiteral("JSON.stringify(window.results)")).toString().toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(js(QStringLiteral("window.results[%1]").arg(i)).toString(), cases[i].result);
    }
}

TEST_F(BrowserFormTest, ALoopingScriptLeavesTheWindowAnsweringAndTheNextScreenShows)
{
    // The looping screen has a form and a script that never returns.
    const QString looping =
        write(QStringLiteral("loop.htm"),
              "<html><body><form><input name=\"A\"></form><script>for(;;){}</script></body></html>");
    ASSERT_TRUE(show(write(QStringLiteral("s0.htm"), kSignon)));
    // Shown without waiting, since its document may never finish.
    session.commands.ShowServerPage(looping, QString());
    QTest::qWait(1000);
    QElapsedTimer t;
    t.start();
    // A 500 ms limit makes the read give up with an empty string; the elapsed check shows the call
    // returns instead of hanging.
    EXPECT_EQ(form->ObtainSubmitString(QString(), 500), QString());
    EXPECT_LT(t.elapsed(), 3000);
    // The next screen still loads in place of the looping one, and nothing was submitted.
    EXPECT_TRUE(show(write(QStringLiteral("s1.htm"), kSignon)));
    EXPECT_TRUE(form->page()->url().toLocalFile().endsWith(QStringLiteral("s1.htm")));
    EXPECT_TRUE(session.callsOf(QStringLiteral("SUBMITCOMMAND")).isEmpty());
}

// The object's type names the control class after "application/x-quorcorva-", and its param
// elements become the parameters; the second object names a class the factory turns down. The tall
// div lets the page scroll, and the script records events from both the listener and
// list1_DblClick.
const QByteArray kEmbeddingPage = R"HTML(<html><head><meta charset="utf-8"></head>
<body style="margin:0"><div style="height:50px"></div>
<form><input name="CUST" value="Smith"><input name="ITEMID" value=""><input type="button" name="GO" onclick="window.clicked=1"></form>
<object id="list1" type="application/x-quorcorva-testlist" width="300" height="120">
<param name="QuorBrowse_Report" value="WORKQ|A B"></object>
<object type="application/x-quorcorva-nosuchcontrol" width="10" height="10"></object>
<div style="height:2000px"></div>
<script>window.events = [];
function list1_DblClick(a, b) { events.push(['fn', a, b]); }
document.getElementById('list1').addEventListener('DblClick', function (e) { events.push(['ev'].concat(e.detail)); });
</script></body></html>)HTML";

TEST_F(BrowserFormTest, AnEmbeddedControlStandsOverItsElementAndTalksToItsPage)
{
    RecordingControlFactory factory;
    form->setControlFactory(&factory);
    // The form is shown so the control can become visible.
    form->show();
    ASSERT_TRUE(show(write(QStringLiteral("embed.htm"), kEmbeddingPage)));
    ASSERT_TRUE(qctest::waitUntil([&] { return factory.widget && factory.widget->isVisible(); }, 5000));
    EXPECT_EQ(factory.made, QStringList{QStringLiteral("testlist")}) << "an unknown class makes nothing";
    EXPECT_EQ(factory.params.value(QStringLiteral("QuorBrowse_Report")).toString(),
              QStringLiteral("WORKQ|A B"));

    // The element's box in CSS pixels, which the control's geometry must match after scaling.
    const QVariantList box =
        js(QStringLiteral("(function(){var r=document.getElementById('list1')"
                          ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()"))
            .toList();
    ASSERT_EQ(box.size(), 4);
    const qreal zoom = form->view()->zoomFactor();
    // The control's geometry is the element's box scaled by the view's zoom and rounded.
    EXPECT_EQ(factory.widget->geometry(),
              QRect(qRound(box[0].toDouble() * zoom), qRound(box[1].toDouble() * zoom),
                    qRound(box[2].toDouble() * zoom), qRound(box[3].toDouble() * zoom)));
    EXPECT_EQ(factory.widget->width(), qRound(300 * zoom));

    // The page scrolls: the control follows its element.
    const int top = factory.widget->y();
    // A scroll of 40 CSS pixels must move the control up by 40 times the zoom.
    js(QStringLiteral("window.scrollTo(0, 40)"));
    EXPECT_TRUE(qctest::waitUntil([&] { return factory.widget->y() == top - qRound(40 * zoom); }, 5000))
        << factory.widget->y() << " from " << top;

    // Fields as the page last reported them, case-insensitively.
    EXPECT_EQ(factory.host->fieldText(QStringLiteral("cust")), QStringLiteral("Smith"));
    EXPECT_EQ(factory.host->sessionName(), QStringLiteral("Demo"))
        << "the session whose screen shows the page";
    // After the page changes a field and fires change, the host's copy follows.
    js(QStringLiteral("var c=document.forms[0].CUST; c.value='Jones'; c.dispatchEvent(new Event('change'))"));
    EXPECT_TRUE(qctest::waitUntil(
        [&] { return factory.host->fieldText(QStringLiteral("CUST")) == QLatin1String("Jones"); }, 5000));

    // Events reach the element's listeners and the page's "<id>_<event>" function;
    // values are data, never script.
    factory.host->raiseEvent(QStringLiteral("DblClick"), {7, QStringLiteral("');window.hacked=1;('")});
    // Two entries, one from the listener and one from the function. The JSON shows the listener
    // first and the string arriving unchanged as a value.
    EXPECT_TRUE(qctest::waitUntil([&] { return js(QStringLiteral("events.length")).toInt() == 2; }, 5000));
    EXPECT_EQ(js(QStringLiteral("JSON.stringify(events)")).toString(),
              QStringLiteral(R"([["ev",7,"');window.hacked=1;('"],["fn",7,"');window.hacked=1;('"]])"));
    EXPECT_FALSE(js(QStringLiteral("!!window.hacked")).toBool());

    // fillFields also finds ITEMID by its lower-case name.
    factory.host->fillFields({{QStringLiteral("itemid"), QStringLiteral("4711")}});
    EXPECT_TRUE(qctest::waitUntil(
        [&] {
            return js(QStringLiteral("document.forms[0].ITEMID.value")).toString() == QLatin1String("4711");
        },
        5000));
    // clickElement finds GO by "go" and runs its onclick.
    factory.host->clickElement(QStringLiteral("go"));
    EXPECT_TRUE(qctest::waitUntil([&] { return js(QStringLiteral("window.clicked === 1")).toBool(); }, 5000));

    // The next screen takes the control away.
    ASSERT_TRUE(show(write(QStringLiteral("s2.htm"), kSignon)));
    // Showing another screen deletes the control and empties the embedded objects.
    EXPECT_TRUE(qctest::waitUntil([&] { return factory.widget.isNull(); }, 5000));
    EXPECT_EQ(form->embeddedObjects().count(), 0);
}

TEST_F(BrowserFormTest, ImitatedEnterSubmitsTheFormFromItsField)
{
    form->show();
    ASSERT_TRUE(show(write(QStringLiteral("enter.htm"), kSignon)));
    js(QStringLiteral("document.forms[0]['@OPER-ID'].value='demo';"));
    // zekImitateSubmit returns true when it submitted a form.
    ASSERT_TRUE(form->zekImitateSubmit());
    ASSERT_TRUE(waitForCall(QStringLiteral("SUBMITCOMMAND")));
    const auto call = session.callsOf(QStringLiteral("SUBMITCOMMAND")).first();
    // The form's own submit button goes with it, as with a real Enter.
    EXPECT_EQ(call.appletId, QStringLiteral("PENDING_ACTION:ENTR"));
    // Only the filled pair is checked; the password's empty value is not.
    EXPECT_TRUE(call.data.contains(sep + QStringLiteral("@OPER-ID") + sep + "demo" + sep))
        << call.data.toStdString();
}

} // namespace
