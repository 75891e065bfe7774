#pragma once

#include <QJsonObject>
#include <QObject>
#include <QTcpServer>

namespace hostsim {

class HostServer;

// The scripting interface on a loopback port, for tests that run the
// simulator as a separate process. One JSON object a line each way:
//
//   {"cmd":"ping"}                                  -> {"ok":true}
//   {"cmd":"on","pattern":regex,"once":bool,"actions":[...]} -> {"ok":true,"rule":id}
//   {"cmd":"send","session":id|"*","actions":[...]}  -> {"ok":true,"sessions":n}
//   {"cmd":"received","since":n}                     -> {"ok":true,"next":m,"messages":[
//        {"index":i,"session":s,"task":t,"type":"COMMAND","fields":[...]}]}
//        (file contents as {"base64":...})
//   {"cmd":"sessions"}                               -> {"ok":true,"sessions":[...]}
//   {"cmd":"fault", "refuse":b,"silent":b,"closeAfter":n,"delayMs":n,
//        "corruptNext":"length"|"garbage"|""}          -> {"ok":true}
//   {"cmd":"demo","enabled":bool}                    -> {"ok":true}
//   {"cmd":"clear"}   rules and the received log     -> {"ok":true}
// Failures answer {"ok":false,"error":text}. Actions: see ActionJson.h; in a
// rule's actions "$TASK" becomes the service of the command that matched.
class ControlServer : public QObject
{
    Q_OBJECT
public:
    explicit ControlServer(HostServer &host, QObject *parent = nullptr);

    bool listen(quint16 port, QString *error = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    // One request, one answer; public so tests can call it without a socket.
    QJsonObject handle(const QJsonObject &request);

private:
    void onNewConnection();

    HostServer &m_host;
    QTcpServer m_server;
};

} // namespace hostsim
