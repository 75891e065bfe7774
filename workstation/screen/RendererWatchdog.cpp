/*
 * Guards a page's render process against a script that never returns. Once one load has finished
 * ok, watch arms a timer for each load. After kAnswerMs, if the load is still running, the process
 * is pinged and a second timer armed; with no answer by then, the process is killed and its URL
 * remembered. When the process's end is reported, reloadNeeded is emitted on the next event-loop
 * turn. A serial number ties each timer to the latest watch, so timers of earlier loads do
 * nothing.
 */
#include "RendererWatchdog.h"

#include <QTimer>
#include <QWebEnginePage>

#include <csignal>
#include <sys/types.h>

namespace {

class PageRenderer : public RendererWatchdog::Renderer
{
public:
    explicit PageRenderer(QWebEnginePage &page) : m_page(&page) {}

    void ping(std::function<void()> answered) override
    {
        if (m_page)
            m_page->runJavaScript(QStringLiteral("1"), [answered](const QVariant &) { answered(); });
    }
    qint64 processId() const override { return m_page ? m_page->renderProcessPid() : 0; }
    // SIGKILL cannot be caught or ignored, so a process stuck in a script still ends.
    void endProcess(qint64 pid) override { ::kill(pid_t(pid), SIGKILL); }

private:
    QPointer<QWebEnginePage> m_page;
};

} // namespace

RendererWatchdog::RendererWatchdog(QWebEnginePage &page, QObject *parent)
    : RendererWatchdog(std::make_unique<PageRenderer>(page), {}, parent)
{
    // With this as the context object, Qt drops a pending call once the watchdog is destroyed, as
    // the Timer contract requires.
    m_timer = [this](int ms, std::function<void()> then) { QTimer::singleShot(ms, this, std::move(then)); };
    connect(&page, &QWebEnginePage::loadStarted, this, &RendererWatchdog::loadStarted);
    connect(&page, &QWebEnginePage::loadFinished, this, &RendererWatchdog::loadFinished);
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, &RendererWatchdog::processEnded);
}

RendererWatchdog::RendererWatchdog(std::unique_ptr<Renderer> renderer, Timer timer, QObject *parent)
    : QObject(parent), m_renderer(std::move(renderer)), m_timer(std::move(timer))
{
}

RendererWatchdog::~RendererWatchdog() = default;

void RendererWatchdog::stop()
{
    m_stopped = true;
    m_reloadAfterEnd.clear();
}

void RendererWatchdog::watch(const QUrl &url)
{
    m_loading = true;
    // The first load is never watched, because m_shownOnce turns true only after some load has
    // finished ok.
    if (!m_shownOnce || m_stopped)
        return;
    const quint64 serial = ++m_serial;
    m_timer(kAnswerMs, [this, serial, url] { ping(serial, url); });
}

void RendererWatchdog::loadFinished(bool ok)
{
    m_loading = false;
    m_shownOnce = m_shownOnce || ok;
}

void RendererWatchdog::ping(quint64 serial, const QUrl &url)
{
    if (!current(serial) || !m_loading)
        return;
    // The answer may come after the watchdog is gone or a newer load has begun; the guarded
    // pointer and the serial check ignore it then.
    m_renderer->ping([self = QPointer<RendererWatchdog>(this), serial] {
        if (self && self->current(serial))
            self->m_answered = serial;
    });
    m_timer(kAnswerMs, [this, serial, url] { endIfSilent(serial, url); });
}

void RendererWatchdog::endIfSilent(quint64 serial, const QUrl &url)
{
    if (!current(serial) || m_answered == serial || !m_loading)
        return;
    const qint64 pid = m_renderer->processId();
    if (pid <= 0)
        return;
    // Remembered so that processEnded knows this end was caused here and which URL to load again;
    // an end with nothing remembered emits nothing.
    m_reloadAfterEnd = url;
    m_renderer->endProcess(pid);
}

void RendererWatchdog::processEnded()
{
    if (m_stopped || m_reloadAfterEnd.isEmpty())
        return;
    const QUrl url = std::exchange(m_reloadAfterEnd, QUrl());
    // On the next turn, outside the page's own signal.
    m_timer(0, [this, url] {
        if (m_stopped)
            return;
        m_loading = true;
        Q_EMIT reloadNeeded(url);
    });
}
