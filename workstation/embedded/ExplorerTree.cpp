/*
 * Wraps a tree control for the frame's explorer panel and turns its events into commands for
 * whatever session the session callback returns at that moment. Command events reach the session
 * as NEWCOMMAND, display changes go through do_gui_command, and add and drag events are worded by
 * ExplorerCommands. The report source is attached lazily by ensureSource, and every session call
 * is dropped while there is no session.
 */
#include "ExplorerTree.h"

#include "EmbeddedLog.h"
#include "commands/ExplorerCommands.h"
#include "controls/GquaTreeSource.h"
#include "controls/quortree.h"
#include "lists/RuleReference.h"
#include "screen/ScreenSession.h"

ExplorerTree::ExplorerTree(std::function<qc::Components *()> components,
                           std::function<ScreenSession *()> session, QObject *parent)
    : QObject(parent), m_tree(new quortree), m_components(std::move(components)),
      m_session(std::move(session))
{
    m_tree->setObjectName(QStringLiteral("quortree1"));
    // Operators open the host's hierarchies from the explorer.
    m_tree->SetQuorPreference(QStringLiteral("EXPANDHIERARCHY"), QString());

    connect(m_tree, &quortree::onQuorCommand, this,
            [this](const QString &c) { newCommand(sessionCommand(c)); });
    // Drops the url's first five characters, the length of a "file:" prefix, and sends the rest as
    // a FILE: command.
    connect(m_tree, &quortree::onFileCommand, this,
            [this](const QString &url) { newCommand(QStringLiteral("FILE:") + url.mid(5)); });
    connect(m_tree, &quortree::onHTMLCommand, this,
            [this](const QString &url) { guiCommand(QStringLiteral("NAVIGATE"), url); });
    // Only HELP commands are handled: mid(5) skips "HELP" and the one character after it, and the
    // rest goes to the session as WINHELP.
    connect(m_tree, &quortree::onUnknownCommand, this, [this](const QString &c) {
        if (!c.startsWith(QLatin1String("HELP"), Qt::CaseInsensitive))
            return;
        if (ScreenSession *s = m_session ? m_session() : nullptr)
            s->Execute(QStringLiteral("WINHELP"), QString(), c.mid(5));
    });
    // Both a finished and an aborted report put the session's display back to READY.
    const auto ready = [this] { guiCommand(QStringLiteral("STATE"), QStringLiteral("READY")); };
    connect(m_tree, &quortree::ReportFinished, this, ready);
    connect(m_tree, &quortree::ReportAborted, this, ready);
    connect(m_tree, &quortree::onAdd, this, [this](const QString &parentUrl, const QString &cls) {
        const QString command = ExplorerCommands::addCommand(parentUrl, cls);
        if (!command.isEmpty())
            newCommand(command);
    });
    connect(m_tree, &quortree::onHierarchyRefresh, this, [](const QString &parentUrl, QString &report) {
        report = ExplorerCommands::beforeHierarchyRefresh(parentUrl);
    });
    connect(m_tree, &quortree::onDragOver, this,
            [](const QString &source, const QString &target, bool &cancel) {
                ExplorerCommands::onDragOver(source, target, cancel);
            });
    // An empty drop command sets cancel, and nothing is sent to the session.
    connect(m_tree, &quortree::onDragDrop, this,
            [this](const QString &source, const QString &target, bool &cancel) {
                const QString command = ExplorerCommands::dropCommand(source, target);
                cancel = command.isEmpty();
                if (!cancel)
                    newCommand(command);
            });
}

// m_tree is a QPointer, so if the panel destroyed the tree first it reads null and this delete
// does nothing.
ExplorerTree::~ExplorerTree()
{
    // The tree lives in the frame's panel; the frame may be gone already.
    delete m_tree.data();
}

QWidget *ExplorerTree::widget()
{
    return m_tree;
}

// Attaches a source once: it returns early when one is already set, when there is no tree, or
// while the components callback is missing or returns null, so a later setTreeFile tries again.
void ExplorerTree::ensureSource()
{
    if (!m_tree || m_tree->reportSource() || !m_components)
        return;
    if (qc::Components *components = m_components())
        m_tree->setReportSource(std::make_unique<qc::GquaTreeSource>(*components));
}

void ExplorerTree::setTreeFile(const QString &path)
{
    ensureSource();
    if (m_tree && path != m_tree->filename())
        m_tree->setFilename(path);
}

void ExplorerTree::saveTree()
{
    if (m_tree && m_tree->changed() && !m_tree->filename().isEmpty() && !m_tree->SaveFile(QString()))
        qCWarning(lcEmbedded) << "the explorer tree could not be saved to" << m_tree->filename();
}

void ExplorerTree::setSaveSetting(bool on)
{
    if (m_tree)
        m_tree->SetQuorPreference(QStringLiteral("SAVESETTING"),
                                  on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Example: "SELF|ITEM|42|REVIEW" splits at its last bar into verb REVIEW and reference
// "QUOR:SELF|ITEM|42"; if that reads as type ITEM and key 42 the result is "IDIS|42", any other
// verb giving "IUPD|42". Without a bar, lastIndexOf gives -1 and left(-1) the whole string, so the
// whole command is both verb and reference. POINT is renamed GPOINT; other types pass as they are.
QString ExplorerTree::sessionCommand(const QString &quorCommand)
{
    if (!quorCommand.startsWith(QLatin1String("SELF"), Qt::CaseInsensitive))
        return quorCommand;
    const qsizetype bar = quorCommand.lastIndexOf(u'|');
    const QString verb = quorCommand.mid(bar + 1).trimmed().toUpper();
    const RuleReference r = RuleReference::ReadReference(QStringLiteral("QUOR:") + quorCommand.left(bar));
    const bool review = verb == QLatin1String("REVIEW");
    if (r.type == QLatin1String("ITEM"))
        return (review ? QStringLiteral("IDIS|") : QStringLiteral("IUPD|")) + r.key;
    if (r.type == QLatin1String("GOPERPRO"))
        return (review ? QStringLiteral("RULE|R|GOPERPRO|") : QStringLiteral("RULE|U|GOPERPRO|")) + r.key;
    if (r.type == QLatin1String("POINT"))
        return (review ? QStringLiteral("RULE|R|GPOINT|") : QStringLiteral("RULE|U|GPOINT|")) + r.key;
    return (review ? QStringLiteral("RULE|R|") : QStringLiteral("RULE|U|")) + r.type + u'|' + r.key;
}

void ExplorerTree::newCommand(const QString &command)
{
    if (ScreenSession *s = m_session ? m_session() : nullptr)
        s->Execute(QStringLiteral("NEWCOMMAND"), QString(), command);
}

void ExplorerTree::guiCommand(const QString &command, QString data)
{
    if (ScreenSession *s = m_session ? m_session() : nullptr)
        s->do_gui_command(command, data);
}
