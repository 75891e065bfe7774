/*
 * Turns explorer tree events on "QUOR" references into host command strings and runs them for the
 * bound session through a new CommandProcessor. The static builders (addCommand,
 * beforeHierarchyRefresh, dropCommand) read each reference's type and key with RuleReference and
 * return an empty string when no command applies. The event handlers turn that empty result into a
 * cancel or into doing nothing. onDragOver accepts the same five type pairs that dropCommand turns
 * into commands, so the two must change together.
 */
#include "ExplorerCommands.h"

#include "CommandProcessor.h"
#include "core/AppState.h"
#include "lists/RuleReference.h"

namespace {

// Keys travel inside "|" lists: a key can never add a parameter.
QString listSafe(QString key)
{
    // Both the list separator and the field separator are stripped, so a key like "A|B" becomes
    // "AB" and stays one list item.
    key.remove(u'|');
    key.remove(QChar(kFieldSeparator));
    return key;
}

} // namespace

void ExplorerCommands::run(const QString &command)
{
    // Each command gets a new processor on the shared services, so no processor state is kept
    // between explorer events.
    CommandProcessor(m_services).ProcessCommand(m_session, command, false, QString());
}

QString ExplorerCommands::addCommand(const QString &parentUrl, const QString &ClassToBeAdded)
{
    const QString key = listSafe(RuleReference::ReadReference(parentUrl).key);
    // Class names compare without regard to case, so "item" gives the same command as "ITEM"; any
    // other class gives an empty string.
    if (ClassToBeAdded.compare(QLatin1String("ITEM"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ICPY|") + key;
    if (ClassToBeAdded.compare(QLatin1String("EMAIL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IATT|") + key;
    return QString();
}

void ExplorerCommands::onAdd(const QString &parentUrl, const QString &ClassToBeAdded)
{
    const QString command = addCommand(parentUrl, ClassToBeAdded);
    if (!command.isEmpty())
        run(command);
}

QString ExplorerCommands::beforeHierarchyRefresh(const QString &parentUrl)
{
    RuleReference r = RuleReference::ReadReference(parentUrl);
    r.key = listSafe(r.key);
    // Types compare with case here, unlike the class names in addCommand, so a "point" reference
    // gets no report.
    if (r.type == QLatin1String("POINT"))
        return QStringLiteral("GQUA:GPOINT/@POINTHIER1|") + r.key;
    if (r.type == QLatin1String("GOPERPRO"))
        return QStringLiteral("GQUA:GOPERPRO/@OPERHIER1|") + r.key;
    if (r.type == QLatin1String("ITEM"))
        return QStringLiteral("GDOO|@GUTLINT|") + r.key;
    return QString();
}

void ExplorerCommands::onHierarchyRefresh(const QString &parentUrl, QString &ReportToRun)
{
    ReportToRun = beforeHierarchyRefresh(parentUrl);
}

void ExplorerCommands::onDragOver(const QString &sourceURL, const QString &targetUrl, bool &bCancel)
{
    // A source that is not a "QUOR" reference is refused before its type is read.
    if (!sourceURL.startsWith(QLatin1String("QUOR"), Qt::CaseInsensitive)) {
        bCancel = true;
        return;
    }
    const QString s = RuleReference::ReadReference(sourceURL).type;
    const QString t = RuleReference::ReadReference(targetUrl).type;
    const bool allowed =
        (t == QLatin1String("ITEM") && (s == QLatin1String("ITEM") || s == QLatin1String("EMAIL"))) ||
        (t == QLatin1String("GOPERPRO") && s == QLatin1String("ITEM")) ||
        (t == QLatin1String("POINT") && (s == QLatin1String("GOPERPRO") || s == QLatin1String("ITEM")));
    bCancel = !allowed;
}

QString ExplorerCommands::dropCommand(const QString &sourceURL, const QString &targetUrl)
{
    RuleReference src = RuleReference::ReadReference(sourceURL);
    RuleReference dst = RuleReference::ReadReference(targetUrl);
    src.key = listSafe(src.key);
    dst.key = listSafe(dst.key);
    const QString &s = src.type;
    const QString &t = dst.type;
    // Source key first, then target key: dropping item A onto item B gives "GDOO|@ISUB|A|B|SUB
    // OF:B".
    const QString pair = src.key + u'|' + dst.key;
    if (t == QLatin1String("ITEM") && s == QLatin1String("ITEM"))
        return QStringLiteral("GDOO|@ISUB|") + pair + QStringLiteral("|SUB OF:") + dst.key;
    if (t == QLatin1String("ITEM") && s == QLatin1String("EMAIL"))
        return QStringLiteral("GDOO|@EATT|") + pair;
    if (t == QLatin1String("GOPERPRO") && s == QLatin1String("ITEM"))
        return QStringLiteral("GDOO|@ITRA|") + pair;
    if (t == QLatin1String("POINT") && s == QLatin1String("GOPERPRO"))
        return QStringLiteral("GDOO|@OTRA|") + pair;
    if (t == QLatin1String("POINT") && s == QLatin1String("ITEM"))
        return QStringLiteral("GDOO|@PTRA|") + pair;
    return QString();
}

void ExplorerCommands::onDragDrop(const QString &sourceURL, const QString &targetUrl, bool &bCancel)
{
    const QString command = dropCommand(sourceURL, targetUrl);
    // A refused pair cancels the drop instead of running an empty command.
    if (command.isEmpty()) {
        bCancel = true;
        return;
    }
    run(command);
}
