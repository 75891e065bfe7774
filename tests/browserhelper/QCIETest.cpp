/*
 * Tests QCIE, a helper attached to a QWebEngineView through SetWebCtl, which decides on each right
 * click whether a context menu is shown (menuShown) or suppressed (menuSuppressed), and which can
 * swallow keys. The fixture loads a page with a 200-pixel text block and an input field below it,
 * waits for the load, attaches the helper, then records each shown menu's action count and counts
 * suppressions. rightClick sends a press and release and waits until one of the two signals has
 * fired. A second test checks swallowsKey with the switch off and on, SetWebCtl refusing a
 * non-view, and eventFilter on an attached view.
 */
#include "QCIE.h"

#include "../support/EventLoopWait.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Layout in view pixels: (100,50) falls inside the background div, and (60,230) falls inside the
// input, which spans x 20 to 220 and starts at y 220.
const char kPage[] = "<html><body style='margin:0'><div style='height:200px'>Background text</div>"
                     "<input id=field style='position:absolute;left:20px;top:220px;width:200px' value=abc>"
                     "</body></html>";

class QCIETest : public ::testing::Test
{
protected:
    QCIETest()
    {
        view.resize(400, 300);
        view.show();
        QObject::connect(&view, &QWebEngineView::loadFinished, [this](bool ok) { loaded = ok; });
        view.setHtml(QString::fromLatin1(kPage));
        // Waits up to 8 seconds for loadFinished; attaching before the page exists would test
        // nothing.
        EXPECT_TRUE(qctest::waitUntil([this] { return loaded; }, 8000));
        EXPECT_TRUE(helper.SetWebCtl(&view));
        QObject::connect(&helper, &QCIE::menuShown, [this](QMenu *menu) {
            shown << menu->actions().size();
            // Each shown menu is closed at once so the next click starts with no menu open.
            menu->close();
        });
        QObject::connect(&helper, &QCIE::menuSuppressed, [this] { ++suppressed; });
    }

    // A right click at the point, as the operator's mouse gives it; true once the helper decided.
    bool rightClick(QPoint at)
    {
        // The number of decisions so far; the wait below succeeds only when a new one arrives.
        const qsizetype before = shown.size() + suppressed;
        // When the view has a focus proxy, mouse input is sent there instead of to the view
        // itself.
        QWidget *target = view.focusProxy() ? view.focusProxy() : &view;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, target->mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        }
        return qctest::waitUntil([&] { return shown.size() + suppressed > before; }, 5000);
    }

    QWebEngineView view;
    QCIE helper;
    bool loaded = false;
    QList<qsizetype> shown; // actions of each menu shown
    int suppressed = 0;
};

TEST_F(QCIETest, ThePageBackgroundGetsNoMenuATextFieldItsEditMenu)
{
    // Menus start disabled, so the background click must be suppressed.
    EXPECT_TRUE(helper.DisableMenus()); // the initial state
    ASSERT_TRUE(rightClick(QPoint(100, 50)));
    EXPECT_EQ(suppressed, 1);
    EXPECT_TRUE(shown.isEmpty());

    ASSERT_TRUE(rightClick(QPoint(60, 230)));
    ASSERT_EQ(shown.size(), 1);
    // The text field's edit menu was shown and holds at least one action, while the suppressed
    // count stays 1.
    EXPECT_GT(shown.first(), 0);
    EXPECT_EQ(suppressed, 1);

    // With the switch off the background's menu shows again.
    helper.setDisableMenus(false);
    ASSERT_TRUE(rightClick(QPoint(100, 50)));
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(suppressed, 1);
}

TEST(QCIEKeysTest, NewWindowKeysAreSwallowedOnlyWhenSwitchedOn)
{
    QCIE helper;
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool swallowed;
    };
    // The Ctrl combinations with L, N and O, and Ctrl+Shift+N, are swallowed; a plain key, another
    // Ctrl key or Alt+N is not.
    const Case cases[] = {
        {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, true},
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, true},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, true},
        {"Ctrl+Shift+N", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"plain N", Qt::Key_N, Qt::NoModifier, false},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false},
        {"Alt+N", Qt::Key_N, Qt::AltModifier, false},
    };
    EXPECT_FALSE(helper.DisableNewWindow()); // the initial state
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(helper.swallowsKey(c.key, c.modifiers));
    }
    helper.setDisableNewWindow(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helper.swallowsKey(c.key, c.modifiers), c.swallowed);
    }

    QLabel notAView;
    // SetWebCtl accepts only a QWebEngineView: a label or null returns false.
    EXPECT_FALSE(helper.SetWebCtl(&notAView));
    EXPECT_FALSE(helper.SetWebCtl(nullptr));

    // Attached, the keys never reach the view's page.
    QWebEngineView view;
    ASSERT_TRUE(helper.SetWebCtl(&view));
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    // eventFilter returning true means the key press is consumed before the page sees it.
    EXPECT_TRUE(helper.eventFilter(&view, &ctrlN));
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier);
    EXPECT_FALSE(helper.eventFilter(&view, &plain));
}

} // namespace
