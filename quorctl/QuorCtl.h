#pragma once

#include <QStringList>
#include <QTextStream>
#include <QVariantList>

namespace qc {
class Components;
}

// The command-line client: drives the running workstation's sessions through
// its automation object. One command per run; results on out, errors on err.
class QuorCtl
{
public:
    // What a script can test.
    enum ExitCode : int
    {
        kOk = 0,
        kUsage = 1,         // unknown command or wrong arguments
        kNoWorkstation = 2, // the automation object could not be created or no longer answers
        kNoSession = 3,     // no session of that name
        kCallFailed = 4,    // the member failed (its error on err)
    };

    QuorCtl(qc::Components &components, QTextStream &out, QTextStream &err);
    // arguments without the program name.
    int run(const QStringList &arguments);

    static QString usage();

private:
    int sessions();
    int execute(const QStringList &arguments);
    int scratch(const QStringList &arguments);
    // Calls member of the automation object and prints its list result a line each.
    int printLines(const QString &member, const QVariantList &args);
    int fail(int code, const QString &text);

    qc::Components &m_components;
    QTextStream &m_out;
    QTextStream &m_err;
};
