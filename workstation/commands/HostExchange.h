#pragma once

#include <QString>

class objQCCOMM;

// What command processing needs of the host communication library: the two
// exchange routines and the values the host last sent. The program uses the
// library itself; tests record the texts instead.
class HostExchange
{
public:
    virtual ~HostExchange() = default;
    virtual bool GEXT(const QString &serviceName, const QString &text) = 0;
    virtual bool FORCEGEXT(const QString &serviceName, const QString &text) = 0;
    virtual QString GetData(const QString &serviceName, const QString &name) = 0;
    // A secret value that a command carries outside its own field: the trace
    // must not show it.
    virtual void maskInTrace(const QString &value) = 0;
};

// The library loaded at start-up; every call fails while it is not loaded.
class LibraryExchange : public HostExchange
{
public:
    explicit LibraryExchange(objQCCOMM &comm) : m_comm(comm) {}
    bool GEXT(const QString &serviceName, const QString &text) override;
    bool FORCEGEXT(const QString &serviceName, const QString &text) override;
    QString GetData(const QString &serviceName, const QString &name) override;
    void maskInTrace(const QString &value) override;

private:
    objQCCOMM &m_comm;
};
