/*
 * Tests NavigationRules::decide, which maps one navigation request to a decision: whether the
 * browser may proceed, which event to raise, and the applet id and data that go with it. The rules
 * are built from the work directory and a predicate telling which local paths are directories. One
 * table drives every branch: screen files, form posts, toolbar posts, action.quor links, pseudo
 * URLs, local documents and web pages. isPseudoUrl is checked separately.
 */
#include "screen/NavigationRules.h"

#include <gtest/gtest.h>

namespace {

using Raise = NavigationDecision::Raise;
// The work directory with its final slash; screen files under it load freely while a screen is
// being built.
const QString kWork = QStringLiteral("/tmp/corvatmp1/");

NavigationRules rules()
{
    // Only /home/op/docs counts as a directory, so the directory link case is recognised without
    // touching the disk.
    return NavigationRules(kWork, [](const QString &path) { return path == QLatin1String("/home/op/docs"); });
}

// A plain link request; building marks it as arriving while a screen is being built.
NavigationRequest link(const QString &url, bool building = false)
{
    NavigationRequest r;
    r.url = url;
    r.buildingScreen = building;
    return r;
}

struct Case
{
    const char *name;
    NavigationRequest request;
    bool proceed;
    Raise raise;
    QString appletId;
    QString data;
    // Defaults to false so only the case that expects it has to give it.
    bool outOfSynch = false;
};

TEST(NavigationRulesTest, ClassifiesEveryBranch)
{
    const QString sep(QChar(0x81));
    NavigationRequest post = link(QStringLiteral("file:///tmp/corvatmp1/action.quor"));
    // The body is URL-encoded: %26 is &, %40 is @ and %3D is =. The pair @ACTION=ENTR gives the
    // action ENTR and is left out of the data, and + becomes a space in Smith & Co.
    post.postBody = QStringLiteral("CUSTNAME=Smith+%26+Co&%40ACTION%3DENTR=Submit&ACCT=7");
    NavigationRequest actionOnly = post;
    // Only the action pair is posted, with its @ unencoded, so the expected data is a single
    // separator.
    actionOnly.postBody = QStringLiteral("@ACTION%3DENTR=Sign+on");
    NavigationRequest toolbar = link(QStringLiteral("file:///tmp/corvatmp1/quor.toolbar"));
    toolbar.targetFrame = QStringLiteral("TOOLS");
    // A toolbar post gives the target frame as applet id and only the action, PRNT, as data.
    toolbar.postBody = QStringLiteral("%40ACTION%3DPRNT=Print");
    NavigationRequest toolbarLink = link(QStringLiteral("file:///tmp/corvatmp1/quor.toolbar"));
    toolbarLink.targetFrame = QStringLiteral("TOOLS");
    NavigationRequest toolbarNoAction = toolbar;
    // A toolbar body without an @ACTION pair still raises a submit, with empty data.
    toolbarNoAction.postBody = QStringLiteral("A=1");
    NavigationRequest webInFrame = link(QStringLiteral("http://example.org/"));
    webInFrame.targetFrame = QStringLiteral("INFO");
    NavigationRequest webInSession = webInFrame;
    webInSession.targetFrame = QStringLiteral("SESSION");
    // navigateTarget names the page the screen itself is opening, so this file outside the work
    // directory may load while building.
    NavigationRequest expected = link(QStringLiteral("file:///srv/docs/guide.html"), true);
    expected.navigateTarget = QStringLiteral("/srv/docs/guide.html");

    // In short: posts and toolbar URLs raise SubmitCommand, action.quor?FRAME=name queues the
    // frame but a blank name becomes a NO_HISTORY command, and web pages proceed unless a screen
    // is being built. A web page in SESSION proceeds but marks the screen out of synch.
    const Case cases[] = {
        {"screen file while building",
         link(QStringLiteral("file:///tmp/corvatmp1/s1.htm"), true),
         true,
         Raise::Nothing,
         {},
         {}},
        {"about:blank frame", link(QStringLiteral("about:blank"), true), true, Raise::Nothing, {}, {}},
        {"directory link", link(QStringLiteral("file:///home/op/docs")), false, Raise::Nothing, {}, {}},
        {"posted form", post, false, Raise::SubmitCommand, QStringLiteral("PENDING_ACTION:ENTR"),
         sep + "CUSTNAME" + sep + "Smith & Co" + sep + "ACCT" + sep + "7" + sep},
        {"action pair only", actionOnly, false, Raise::SubmitCommand, QStringLiteral("PENDING_ACTION:ENTR"),
         sep},
        {"toolbar post", toolbar, false, Raise::SubmitCommand, QStringLiteral("TOOLS"),
         QStringLiteral("PRNT")},
        {"toolbar without a body", toolbarLink, false, Raise::SubmitCommand, QStringLiteral("TOOLS"), {}},
        {"toolbar post without an action",
         toolbarNoAction,
         false,
         Raise::SubmitCommand,
         QStringLiteral("TOOLS"),
         {}},
        {"empty action.quor",
         link(QStringLiteral("action.quor")),
         false,
         Raise::StatusText,
         {},
         QStringLiteral("action.quor - Bad or empty 'action.quor' or no fields in the form!")},
        {"frame link",
         link(QStringLiteral("file:///w/action.quor?FRAME=MENU")),
         false,
         Raise::QueueFrame,
         {},
         QStringLiteral("MENU")},
        {"frame link without a name", link(QStringLiteral("file:///w/action.quor?FRAME= ")), false,
         Raise::NewCommand, QStringLiteral("NO_HISTORY"), QStringLiteral("FRAME= ")},
        {"applet request",
         link(QStringLiteral("file:///w/action.quor?appletrequest|X")),
         false,
         Raise::AppletRequest,
         {},
         QStringLiteral("appletrequest|X")},
        {"action link", link(QStringLiteral("file:///w/action.quor?|NEXT|7")), false, Raise::NewCommand,
         QStringLiteral("NO_HISTORY"), QStringLiteral("|NEXT|7")},
        {"pseudo URL while building",
         link(QStringLiteral("HELP:topic"), true),
         false,
         Raise::NewCommand,
         {},
         QStringLiteral("HELP:topic")},
        {"local document",
         link(QStringLiteral("/srv/doc.pdf")),
         false,
         Raise::NewCommand,
         {},
         QStringLiteral("/srv/doc.pdf")},
        {"web page in another frame", webInFrame, true, Raise::Nothing, {}, {}},
        {"web page replaces the screen", webInSession, true, Raise::Nothing, {}, {}, true},
        {"web page while building",
         link(QStringLiteral("http://example.org/"), true),
         false,
         Raise::Nothing,
         {},
         {}},
        {"expected page while building", expected, true, Raise::Nothing, {}, {}},
        {"corva.htm outside the work directory",
         link(QStringLiteral("file:///tmp/evil/corva.htm"), true),
         false,
         Raise::Nothing,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rules object for each case keeps the cases independent.
        const NavigationDecision d = rules().decide(c.request);
        EXPECT_EQ(d.proceed, c.proceed);
        EXPECT_EQ(d.raise, c.raise);
        EXPECT_EQ(d.appletId, c.appletId);
        EXPECT_EQ(d.data, c.data);
        EXPECT_EQ(d.outOfSynch, c.outOfSynch);
    }
}

TEST(NavigationRulesTest, ShortUrlsAreNeverPseudo)
{
    // QUOR alone is too short to be taken as a pseudo URL, while the menu: and netscape: forms
    // are.
    EXPECT_FALSE(NavigationRules::isPseudoUrl(QStringLiteral("QUOR")));
    EXPECT_TRUE(NavigationRules::isPseudoUrl(QStringLiteral("menu:FILE|EXIT")));
    EXPECT_TRUE(NavigationRules::isPseudoUrl(QStringLiteral("netscape:http://x")));
}

} // namespace
