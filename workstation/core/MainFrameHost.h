#pragma once

class ScreenSession;
struct HTMLType;

// What the main frame asks of the program around it: the sessions, the timing
// of host exchanges and the update control. The display layer gives it; tests
// give a recording stand-in.
class MainFrameHost
{
public:
    virtual ~MainFrameHost() = default;

    // The session the operator works in; nullptr when there is none.
    virtual ScreenSession *currentSession() const = 0;
    virtual int sessionCount() const = 0;
    // The session manager's CloseSession: 0 when the session is closing.
    virtual int closeSession(ScreenSession &session) = 0;
    // After a close: no session is the current one any more.
    virtual void clearCurrentSession() = 0;

    // A host exchange is being timed; the timing ends when the client goes idle.
    virtual bool exchangeInProgress() const = 0;
    virtual void closeExchangeTiming() = 0;

    // The update control is fetching; while it does, includes that are not cached wait.
    virtual bool updateControlBusy() const = 0;
    // Starts the update control's fetch of an include that is not cached.
    virtual void fetchInclude(const HTMLType &include) = 0;
};
