#pragma once

#include "DemoFlowReader.h"
#include "HostServer.h"
#include "UserStore.h"
#include "protocol/WireFormat.h"

#include <QString>
#include <QStringList>
#include <utility>

// The user the demo host lets sign on unless a test names another.
inline constexpr const char *kDemoUser = "demo";
inline constexpr const char *kDemoPassword = "Demo-Pass-1";

// "~" stands for the field separator in expected host texts.
inline QString X(const char *text)
{
    return QString::fromUtf8(text).replace(u'~', QChar(qcproto::kFieldSeparator));
}

// The host simulator on loopback playing the demo flow to one user.
class DemoHost
{
public:
    explicit DemoHost(QString user = QString::fromLatin1(kDemoUser),
                      QString password = QString::fromLatin1(kDemoPassword))
        : m_user(std::move(user)), m_password(std::move(password))
    {
    }

    // Reads the demo flow and listens on a free port.
    bool start(QString *error)
    {
        auto read = hostsim::DemoFlowReader::readFolder(demoFolder, error);
        if (!read)
            return false;
        flow = *read;
        serve(server);
        return server.listen(0, error);
    }

    // Gives `host` the flow as it is now and the user: a second host, or this
    // one again after a test changed the flow.
    void serve(hostsim::HostServer &host) const
    {
        // Few hash rounds keep the sign-ons quick.
        host.setDemo(flow,
                     hostsim::UserStore::fromText(hostsim::UserStore::makeLine(m_user, m_password, 1000)));
    }

    // The command texts the host received, oldest first.
    QStringList commandsReceived()
    {
        QStringList texts;
        for (const hostsim::ReceivedMessage &m : server.script().received()) {
            if (m.type == qcproto::MessageType::Command && m.fields.size() > 1)
                texts << QString::fromUtf8(m.fields.at(1));
        }
        return texts;
    }

    // The last command text the session itself sent; empty before any. The
    // external tasks of the program's controls (reports, the update control)
    // send on services of their own ("QX..."), at times of their own.
    QString lastReceived()
    {
        const QList<hostsim::ReceivedMessage> received = server.script().received();
        for (auto it = received.crbegin(); it != received.crend(); ++it) {
            if (it->type == qcproto::MessageType::Command && it->fields.size() > 1 &&
                !it->fields.at(0).startsWith("QX"))
                return QString::fromUtf8(it->fields.at(1));
        }
        return QString();
    }

    // Where start() reads the demo from: a test may give a copy with files of its own.
    QString demoFolder = QStringLiteral(QC_HOSTSIM_DEMO_DIR);
    hostsim::DemoFlow flow;
    hostsim::HostServer server;

private:
    QString m_user;
    QString m_password;
};
