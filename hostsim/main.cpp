// qchostsim: the host simulator. See hostsim/demo/README.md.
#include "ControlServer.h"
#include "FaultConfig.h"
#include "HostServer.h"
#include "UserStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSslKey>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Must exist before parser.process(app) reads its arguments.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qchostsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Host simulator for the QuorCORVA workstation (loopback only)."));
    parser.addHelpOption();
    // Defaults to HostServer::kDefaultPort. A value of 0 lets the system pick a free port, which
    // the startup line reports.
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Host port (0 picks one)."),
                                        QStringLiteral("port"),
                                        QString::number(hostsim::HostServer::kDefaultPort));
    // This option has no default, so the control server listens only when the option is given;
    // otherwise the startup line says "off".
    const QCommandLineOption controlOption(
        QStringLiteral("control-port"), QStringLiteral("Port of the test scripting interface (0 picks one)."),
        QStringLiteral("port"));
    // The default folder comes from the QC_HOSTSIM_DEMO_DIR macro.
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Demo application folder."),
                                        QStringLiteral("dir"), QStringLiteral(QC_HOSTSIM_DEMO_DIR));
    const QCommandLineOption noDemoOption(
        QStringLiteral("no-demo"),
        QStringLiteral("Answer only what tests script (the demo stays loaded for scripts)."));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("refuse, silent, close-after=N, delay=MS, bad-length, garbage (comma-separated)."),
        QStringLiteral("spec"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Log traffic to stderr."));
    const QCommandLineOption hashOption(QStringLiteral("hash-password"),
                                        QStringLiteral("Read a password on stdin, print a users.txt line."),
                                        QStringLiteral("user"));
    const QCommandLineOption tlsCertOption(
        QStringLiteral("tls-cert"), QStringLiteral("Serve TLS with this PEM certificate (needs --tls-key)."),
        QStringLiteral("file"));
    const QCommandLineOption tlsKeyOption(
        QStringLiteral("tls-key"), QStringLiteral("The certificate's PEM key."), QStringLiteral("file"));
    parser.addOptions({portOption, controlOption, demoOption, noDemoOption, faultOption, verboseOption,
                       hashOption, tlsCertOption, tlsKeyOption});
    // Exits the process on --help or an unknown option, so later code sees only recognised
    // options.
    parser.process(app);

    // Password-hashing mode runs before any server is created and exits with 0. It prints one
    // users-file line using makeLine's default iteration count.
    if (parser.isSet(hashOption)) {
        QTextStream in(stdin);
        // Reads one line without its newline, so the line break is not hashed into the password.
        // Empty input gives an empty password.
        const QString password = in.readLine();
        std::printf("%s\n", qPrintable(hostsim::UserStore::makeLine(parser.value(hashOption), password)));
        return 0;
    }

    hostsim::HostServer host;
    host.setVerbose(parser.isSet(verboseOption));
    QString error;
    // Loaded even with --no-demo, so that scripts can still send its screens
    // or switch it on.
    if (!host.loadDemo(parser.value(demoOption), &error) && !parser.isSet(noDemoOption)) {
        std::fprintf(stderr, "qchostsim: demo %s: %s\n", qPrintable(parser.value(demoOption)),
                     qPrintable(error));
        return 1;
    }
    host.setDemoEnabled(!parser.isSet(noDemoOption));
    // Either option switches TLS on. If only one is given, the other path is empty, the open fails
    // and the program exits with 1.
    if (parser.isSet(tlsCertOption) || parser.isSet(tlsKeyOption)) {
        QFile cert(parser.value(tlsCertOption));
        QFile key(parser.value(tlsKeyOption));
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "qchostsim: cannot read the TLS certificate and key\n");
            return 1;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
        // The key is read as RSA only, so a key of another algorithm comes back null and is
        // reported below as not PEM.
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
        if (tls.localCertificate().isNull() || tls.privateKey().isNull()) {
            std::fprintf(stderr, "qchostsim: the TLS certificate or key is not PEM\n");
            return 1;
        }
        host.setTls(tls);
    }
    bool ok = false;
    // toUInt sets ok to false for text that is not a number, which is reported the same way as a
    // listen failure.
    const quint16 port = quint16(parser.value(portOption).toUInt(&ok));
    if (!ok || !host.listen(port, &error)) {
        std::fprintf(stderr, "qchostsim: cannot listen on 127.0.0.1:%s: %s\n",
                     qPrintable(parser.value(portOption)), qPrintable(error));
        return 1;
    }
    // Created even without a control port, so it lives on the stack for the whole event loop. It
    // listens only when --control-port is set.
    hostsim::ControlServer control(host);
    QString controlText = QStringLiteral("off");
    if (parser.isSet(controlOption)) {
        const quint16 controlPort = quint16(parser.value(controlOption).toUInt(&ok));
        if (!ok || !control.listen(controlPort, &error)) {
            std::fprintf(stderr, "qchostsim: cannot listen on control port %s: %s\n",
                         qPrintable(parser.value(controlOption)), qPrintable(error));
            return 1;
        }
        controlText = QStringLiteral("127.0.0.1:%1").arg(control.port());
    }
    // Parsed after both ports are open, so a bad fault spec exits with 1 only after listening.
    // Valid faults are set before app.exec() starts the event loop.
    if (parser.isSet(faultOption)) {
        const std::optional<hostsim::FaultConfig> faults =
            hostsim::FaultConfig::parse(parser.value(faultOption), &error);
        if (!faults) {
            std::fprintf(stderr, "qchostsim: %s\n", qPrintable(error));
            return 1;
        }
        host.setFaults(*faults);
    }
    // Tests that pass port 0 read the ports from this line.
    std::printf("qchostsim: listening on 127.0.0.1:%u control %s\n", unsigned(host.port()),
                qPrintable(controlText));
    // stdout is block-buffered when it is a pipe, so without this flush a test reading the pipe
    // might not see the ports line yet.
    std::fflush(stdout);
    return app.exec();
}
