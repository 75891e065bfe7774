#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace qctest {

// Runs the event loop until the condition holds or the time is up. The web
// engine's pages advance by many small messages through the event loop;
// QTest::qWaitFor sleeps 10 ms between its turns, which stretches a page load
// to seconds. This loop never sleeps past an event and checks every millisecond.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || waited.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(1);
    loop.exec();
    return condition();
}

} // namespace qctest
