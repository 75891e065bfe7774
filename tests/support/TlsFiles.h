#pragma once

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

// A CA, a host certificate it signed for "localhost", and an unrelated CA.
class TlsFiles
{
public:
    TlsFiles()
    {
        const QString d = dir.path();
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(QStringLiteral("openssl"), args);
            ok = ok && p.waitForFinished(60000) && p.exitCode() == 0;
        };
        const QString subjCa = QStringLiteral("/CN=Test CA");
        // -nodes leaves the keys unencrypted, so serverTls reads them without a pass phrase; two
        // days of validity cover a test run.
        run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
             "2", "-subj", subjCa});
        run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out", "other.pem",
             "-days", "2", "-subj", "/CN=Other CA"});
        run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "host.key", "-out", "host.csr", "-subj",
             "/CN=localhost"});
        QFile ext(dir.filePath(QStringLiteral("ext.cnf")));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ext.close();
        run({"x509", "-req", "-in", "host.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
             "-out", "host.pem", "-days", "2", "-extfile", "ext.cnf"});
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    bool ok = true;
};

// A server configuration with the host certificate of `files`.
inline QSslConfiguration serverTls(const TlsFiles &files)
{
    QFile certFile(files.path("host.pem")), keyFile(files.path("host.key"));
    certFile.open(QIODevice::ReadOnly);
    keyFile.open(QIODevice::ReadOnly);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    // The keys were made with rsa:2048, hence QSsl::Rsa; the files are PEM, which QSslKey reads by
    // default.
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    return config;
}
