/*
 * Parses one quorctl command line, carries it out against the workstation's automation object and
 * turns each outcome into an exit code. run chooses the command by its first word, compared
 * without case, and checks the argument count before dispatching. sessions and every scratch form
 * go through printLines, which creates the automation object by its prog id and prints a list
 * result a line each. execute goes through an objCorva wrapper so that a session can be chosen by
 * name. Every error goes through fail, which writes it to err with the "quorctl: " prefix and
 * returns the code.
 */
#include "QuorCtl.h"

#include "automation/objCorva.h"
#include "components/Components.h"

namespace {

// Caseless comparison with a Latin-1 literal, so "Sessions", "SESSIONS" and "sessions" all match.
bool is(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QuorCtl::QuorCtl(qc::Components &components, QTextStream &out, QTextStream &err)
    : m_components(components), m_out(out), m_err(err)
{
}

QString QuorCtl::usage()
{
    return QStringLiteral(
        "Usage: quorctl COMMAND [ARGUMENTS]\n"
        "Drives the QuorCORVA workstation of this user through its automation object on the\n"
        "session bus (a workstation is started embedded when none runs).\n"
        "\n"
        "Commands:\n"
        "  sessions                                  the sessions' names, one a line\n"
        "  execute SESSION OPERATION [APPLET_ID [DATA]]\n"
        "                                            runs a session's Execute and prints its result;\n"
        "                                            SESSION \"\" is the active session, names are caseless\n"
        "  scratch get UDD [MAXCOUNT]                the values remembered under UDD, newest first\n"
        "  scratch add UDD VALUE                     remembers VALUE under UDD\n"
        "  scratch command CMND [P1 [P2 [P3 [P4]]]]  remembers a command's parameters\n"
        "  --help                                    this text\n"
        "\n"
        "Exit codes: 0 done, 1 usage, 2 no workstation, 3 no such session, 4 the call failed.\n");
}

int QuorCtl::fail(int code, const QString &text)
{
    m_err << "quorctl: " << text << Qt::endl;
    return code;
}

int QuorCtl::run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return fail(kUsage, QStringLiteral("no command; see quorctl --help"));
    const QString &command = arguments.first();
    // --help and -h must match exactly; only the word help is compared without case.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || is(command, "help")) {
        m_out << usage();
        return kOk;
    }
    // The command's own arguments: for "execute s op", rest is {s, op}.
    const QStringList rest = arguments.mid(1);
    // sessions takes no arguments, so "sessions x" falls through to the usage failure.
    if (is(command, "sessions") && rest.isEmpty())
        return sessions();
    // execute needs a session and an operation and takes at most an applet id and data, so it
    // accepts two to four arguments.
    if (is(command, "execute") && rest.size() >= 2 && rest.size() <= 4)
        return execute(rest);
    if (is(command, "scratch") && !rest.isEmpty())
        return scratch(rest);
    return fail(kUsage, QStringLiteral("wrong command or arguments; see quorctl --help"));
}

int QuorCtl::sessions()
{
    return printLines(QStringLiteral("SessionNames"), {});
}

int QuorCtl::printLines(const QString &member, const QVariantList &args)
{
    qc::CallResult failure;
    // A null component means the object could not be created, and failure carries the reason that
    // gets printed.
    const qc::Component corva = m_components.create(QString::fromLatin1(objCorva::kProgId), &failure);
    if (corva.isNull())
        return fail(kNoWorkstation, failure.errorString);
    const qc::CallResult result = corva.call(member, args);
    // A server that went away counts as no workstation (2); any other failed call gives 4.
    if (!result.ok())
        return fail(result.error == qc::kServerGone ? kNoWorkstation : kCallFailed, result.errorString);
    // A result that is not a string list prints nothing and still succeeds.
    for (const QString &line : result.value.toStringList())
        m_out << line << '\n';
    // The lines end with '\n', which does not flush the stream, unlike Qt::endl.
    m_out.flush();
    return kOk;
}

int QuorCtl::execute(const QStringList &arguments)
{
    objCorva wrapper(m_components);
    wrapper.setSessionName(arguments.at(0));
    // A null session object covers two cases, told apart by the wrapper's last error: an error
    // means the workstation could not be reached (2), and no error means the name matched no
    // session (3).
    if (wrapper.objQCpro().isNull()) {
        if (wrapper.lastErrorNumber() != qc::kNoError)
            return fail(kNoWorkstation, wrapper.lastError());
        return fail(kNoSession, QStringLiteral("no session named \"%1\"").arg(arguments.at(0)));
    }
    // The session's own Execute: the caller's applet id goes through as given.
    const qc::CallResult result = wrapper.objQCpro().call(
        QStringLiteral("Execute"), {arguments.at(1), arguments.value(2), arguments.value(3)});
    // value(2) and value(3) give empty strings when the argument is absent, so Execute always
    // receives three arguments.
    if (!result.ok())
        return fail(result.error == qc::kServerGone ? kNoWorkstation : kCallFailed, result.errorString);
    m_out << result.value.toString() << Qt::endl;
    return kOk;
}

int QuorCtl::scratch(const QStringList &arguments)
{
    const QString &what = arguments.first();
    QString member;
    QVariantList args;
    bool ok = true;
    // get takes a UDD and an optional count and asks for 10 values when no count is given. A count
    // that is not a number clears ok and ends in the usage failure.
    if (is(what, "get") && (arguments.size() == 2 || arguments.size() == 3)) {
        const int max = arguments.size() == 3 ? arguments.at(2).toInt(&ok) : 10;
        member = QStringLiteral("scratch_get_values");
        args = {arguments.at(1), max};
    } else if (is(what, "add") && arguments.size() == 3) {
        member = QStringLiteral("scratch_add_udd_value");
        args = {arguments.at(1), arguments.at(2)};
    } else if (is(what, "command") && arguments.size() >= 2 && arguments.size() <= 6) {
        member = QStringLiteral("scratch_add_command");
        for (qsizetype i = 1; i < 6; ++i)
            args << arguments.value(i);
    } else {
        ok = false;
    }
    // ok is false both for an unknown subcommand and for a bad argument count or count value.
    if (!ok)
        return fail(kUsage, QStringLiteral("wrong scratch command; see quorctl --help"));
    return printLines(member, args);
}
