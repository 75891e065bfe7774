#pragma once

#include <QString>
#include <QStringList>

class Preferences;
class Prompter;

// Starts what "FILE:" and "RUN" name. Nothing goes through a shell: documents
// open with the desktop's handler, programs start with an argument list, and
// only programs the preferences name may start. The operator is asked first,
// because these texts come from host pages and menus.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;
    // The document with the desktop's handler; false when refused or failed.
    virtual bool openDocument(const QString &path) = 0;
    // The program with its arguments, detached; false when it did not start.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
};

// The real launcher: QDesktopServices for documents, QProcess for programs.
class DesktopLauncher : public ProgramLauncher
{
public:
    bool openDocument(const QString &path) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
};

// The rules around a launcher: which programs may run and the operator's yes.
class ProgramRunner
{
public:
    ProgramRunner(ProgramLauncher &launcher, Prompter &prompter, const Preferences &prefs)
        : m_launcher(launcher), m_prompter(prompter), m_prefs(prefs)
    {
    }

    // "FILE:" with a target and parameters: an allowed program gets the
    // parameters; anything else opens as a document (parameters unused).
    bool open(const QString &target, const QString &parameters);
    // "RUN": only an allowed program starts.
    bool run(const QString &program, const QString &parameters);

    // The programs the preferences name: the editors, the browser, and the
    // "RunPrograms" list of the "QuorCORVA" section of the preferences file.
    QStringList allowedPrograms() const;
    // The allowed program's path for a name or path, or "" when not allowed.
    QString allowedProgram(const QString &program) const;

    // Parameters as the program sees them: split like a command line (quotes
    // group, no shell expansion of any kind).
    static QStringList arguments(const QString &parameters);

private:
    bool confirm(const QString &what);

    ProgramLauncher &m_launcher;
    Prompter &m_prompter;
    const Preferences &m_prefs;
};
