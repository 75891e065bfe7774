#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QWebEnginePage;

// A page whose script never returns keeps the next screen from showing: when
// a load has not finished in time and the page process does not answer either,
// the process is ended and the screen is loaded again in a new one.
class RendererWatchdog : public QObject
{
    Q_OBJECT
public:
    // What the watchdog does to the page process.
    class Renderer
    {
    public:
        virtual ~Renderer() = default;
        // Runs a trivial script; answered is called once the process has run it.
        virtual void ping(std::function<void()> answered) = 0;
        // 0 or less when there is no process.
        virtual qint64 processId() const = 0;
        virtual void endProcess(qint64 pid) = 0;
    };
    // Calls then after ms milliseconds, unless the watchdog has gone.
    using Timer = std::function<void(int ms, std::function<void()> then)>;

    static constexpr int kAnswerMs = 2000;

    // Watches page's process, following the page's loads and its process's end.
    explicit RendererWatchdog(QWebEnginePage &page, QObject *parent = nullptr);
    // The process behind renderer; the page's loads and the process's end are
    // reported through loadStarted, loadFinished and processEnded.
    RendererWatchdog(std::unique_ptr<Renderer> renderer, Timer timer, QObject *parent = nullptr);
    ~RendererWatchdog() override;

    // A load of url is about to begin; it is watched once the process has shown one page,
    // since its start alone may be slow.
    void watch(const QUrl &url);
    // The window goes: nothing is pinged, ended or loaded again from now on.
    void stop();

    void loadStarted() { m_loading = true; }
    void loadFinished(bool ok);
    void processEnded();

Q_SIGNALS:
    // The page process was ended because it did not answer: url is loaded anew.
    void reloadNeeded(const QUrl &url);

private:
    void ping(quint64 serial, const QUrl &url);
    void endIfSilent(quint64 serial, const QUrl &url);
    bool current(quint64 serial) const { return !m_stopped && m_serial == serial; }

    std::unique_ptr<Renderer> m_renderer;
    Timer m_timer;
    bool m_stopped = false;
    bool m_loading = false;
    bool m_shownOnce = false;
    quint64 m_serial = 0;
    quint64 m_answered = 0;
    QUrl m_reloadAfterEnd;
};
