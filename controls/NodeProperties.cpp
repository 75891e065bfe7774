/*
 * Models the node properties dialog without its widgets. A fixed table of class entries sits
 * beside a form that works on a copy of one node's properties. The form picks which entries the
 * node's class may switch to and splits the stored double-click action into action and key boxes.
 * It applies the operator's edits, and on OK rebuilds the action and checks include-file paths.
 * The constructor must set m_typed before calling splitAction, because typed classes split
 * differently. Every setter ignores edits on a read-only node and sets m_changed only when the
 * value really differs.
 */
#include "NodeProperties.h"

#include "files/FileRoutines.h"
#include "lists/RuleReference.h"

#include <QDir>
#include <QFileInfo>

namespace qc {
namespace {

const QString kHelpDir = QStringLiteral("/Prohelp/ExplorerPanel/");

// Does a case-insensitive prefix test, used for the action prefixes below.
bool starts(const QString &a, QLatin1String b)
{
    return a.startsWith(b, Qt::CaseInsensitive);
}

QString without(const QString &text, QLatin1String lead)
{
    // For example, without("HELP:a.htm", "HELP:") gives "a.htm". A text without the prefix comes
    // back unchanged.
    return starts(text, lead) ? text.mid(lead.size()) : text;
}

// The text before and after the last `at`, each trimmed; all of it as the first when `at` is missing.
std::pair<QString, QString> splitLast(const QString &text, QChar at)
{
    // For example, splitLast("f.hlp ? topic", '?') gives {"f.hlp", "topic"}. When `at` is missing,
    // the whole text comes back untrimmed.
    const qsizetype i = text.lastIndexOf(at);
    if (i < 0)
        return {text, QString()};
    return {text.left(i).trimmed(), text.mid(i + 1).trimmed()};
}

bool sameFile(const QString &a, const QString &b)
{
    // Both paths must be non-empty, so an empty Expand never matches the tree file. Relative paths
    // resolve against the process's current directory, not m_baseDir.
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

ClassEntry entry(const QString &name, const QString &cls, const QString &instruction, const QString &icon,
                 const QString &help, bool keyBox = false, bool actionLocked = false,
                 const QString &defaultAction = {})
{
    // Fills every field of the entry; the defaults leave the key box off, the action box unlocked
    // and no default action.
    ClassEntry e;
    e.name = name;
    e.cls = cls;
    e.instruction = instruction;
    e.icon = icon;
    e.help = help;
    e.keyBox = keyBox;
    e.actionLocked = actionLocked;
    e.defaultAction = defaultAction;
    return e;
}

} // namespace

const QList<ClassEntry> &ClassEntries()
{
    // The table is built once, on the first call. FindClassEntry hands out pointers into it, and
    // those pointers stay valid for the rest of the program. "New Class Type" has an empty class,
    // so choosing it keeps whatever class the node already has.
    static const QList<ClassEntry> entries{
        entry("Folder", "FOLDER", "", "", kHelpDir + "NFDialog.htm"),
        entry("Include File", "FILEFOLDER", "Browse or type filename in Expand box below:", "OPENFOLD",
              kHelpDir + "NIFDialog.htm"),
        entry("Report Folder", "REPORT", "Enter report:", "", kHelpDir + "HtcompleteNewRFolder.htm"),
        entry("YDBTABLE Folder", "YDBTABLE", "You're going to enter something below:", "", ""),
        entry("QUOR Command", "QUOR", "Enter command below using the \"|\" character to separate fields:",
              "SHORTCUT", kHelpDir + "HTSQuorCommand.htm"),
        entry("Rule Record", "RULE", "Enter the rule file in the first text box and key in the second:", "",
              kHelpDir + "HTSQuorRule.htm", true),
        entry("Help", "HELP", "Enter the help file in the first text box and the topic in the second:",
              "DEFAULT", kHelpDir + "HTSHelpFile.htm", true),
        entry("World-Wide-Web URL", "HTTP", "Enter URL below:", "", kHelpDir + "HTSWebPage.htm", false, false,
              "HTTP://"),
        entry("File", "FILE", "Enter command below as it would appear on a command line:", "NOTE06",
              kHelpDir + "HTSexecutProgram.htm"),
        entry("Email", "EMAIL", "Enter the message id in the second text box:", "MAIL",
              kHelpDir + "HTEmail.htm", true, true, "EDIS"),
        entry("Item", "ITEM", "Enter the item id in the second text box:", "",
              kHelpDir + "Hitemhierarchy.htm", true, true, "IDIS"),
        entry("Operator Profile", "GOPERPRO", "Enter the operator id in the second text box:", "OPERATOR",
              kHelpDir + "HoperatorHierarchy.htm", true, true, "GOPERPRO"),
        entry("Point", "POINT", "Enter the point in the second text box:", "POINT04",
              kHelpDir + "HpointHierarchy.htm", true, true, "GPOINT"),
        entry("New Class Type", "", "Class is in the first text box; key in the second:", "", "", true, true),
    };
    return entries;
}

const ClassEntry *FindClassEntry(const QString &name)
{
    for (const ClassEntry &e : ClassEntries()) {
        // Matching trims the asked name and ignores case, so "  folder" finds "Folder". An unknown
        // name gives nullptr.
        if (e.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

NodePropertiesForm::NodePropertiesForm(const NodeProps &node, QString treeFile, QString baseDir)
    : m_props(node), m_treeFile(std::move(treeFile)), m_baseDir(std::move(baseDir))
{
    // The class is compared in upper case, so "folder" takes the FOLDER branch.
    const QString cls = m_props[NodeProp::Class].toUpper();
    const bool noAction = m_props[NodeProp::DblClick].isEmpty();
    m_openedClass = cls;
    // Each class lists the entries its combo offers. QUOR and ITEM nodes that have no action yet
    // may also switch to related kinds. Only FOLDER shows the Sorted box. A REPORT with an empty
    // Expand gets the default "GQUA|".
    if (cls == u"FOLDER") {
        m_entries = {"Folder", "Include File"};
        m_sortedShown = true;
    } else if (cls == u"FILEFOLDER") {
        m_entries = {"Folder", "Include File"};
    } else if (cls == u"REPORT") {
        m_entries = {"Include File", "Report Folder"};
        if (m_props[NodeProp::Expand].isEmpty())
            m_props[NodeProp::Expand] = QStringLiteral("GQUA|");
    } else if (cls == u"YDBTABLE") {
        m_entries = {"YDBTABLE Folder"};
    } else if (cls == u"QUOR") {
        m_entries = {"QUOR Command"};
        if (noAction)
            m_entries << "Rule Record"
                      << "Help"
                      << "World-Wide-Web URL"
                      << "File"
                      << "Email";
    } else if (cls == u"RULE") {
        m_entries = {"Rule Record"};
    } else if (cls == u"HELP") {
        m_entries = {"Help"};
    } else if (cls == u"HTTP") {
        m_entries = {"World-Wide-Web URL"};
        if (noAction)
            m_props[NodeProp::DblClick] = QStringLiteral("HTTP://");
    } else if (cls == u"FILE") {
        m_entries = {"File"};
    } else if (cls == u"EMAIL") {
        m_entries = {"Email"};
    } else if (cls == u"ITEM") {
        m_entries = {"Item"};
        if (noAction)
            m_entries << "Operator Profile"
                      << "Point";
    } else if (cls == u"GOPERPRO") {
        m_entries = {"Operator Profile"};
    } else if (cls == u"POINT") {
        m_entries = {"Point"};
    } else {
        m_entries = {"New Class Type"};
    }
    // Starts from the first entry, then prefers the entry whose class equals the node's class. For
    // example, FILEFOLDER offers Folder and Include File and selects "Include File". Every name
    // listed above exists in the table, so FindClassEntry returns a non-null pointer here.
    m_entry = m_entries.first();
    for (const QString &name : std::as_const(m_entries)) {
        if (FindClassEntry(name)->cls == cls)
            m_entry = name;
    }
    // The word "Import" in Option makes the node read-only. "SELF", or the class UNKNOWN, makes it
    // a typed class.
    m_readOnly = HasWord(m_props[NodeProp::Option], QLatin1String("Import"));
    m_typed = HasWord(m_props[NodeProp::Option], QLatin1String("SELF")) || cls == u"UNKNOWN";
    // This must come after m_typed is set, because splitAction branches on it.
    splitAction();
}

void NodePropertiesForm::splitAction()
{
    // Typed classes take their type and key from the rule reference parser. RULE, GOPERPRO and
    // POINT drop the "QUOR:RULE|R|" prefix and split on the last '|', so "QUOR:RULE|R|CUST|42"
    // gives "CUST" and "42". Without a '|', the rest becomes the action and the key stays empty.
    // HELP splits on '?', and EMAIL and ITEM split on the last '|'. Classes not named here show
    // the action unchanged.
    const QString action = m_props[NodeProp::DblClick];
    const QString cls = m_props[NodeProp::Class].toUpper();
    m_action = action;
    m_key.clear();
    if (m_typed) {
        const RuleReference r = RuleReference::ReadReference(action);
        m_action = r.type;
        m_key = r.key;
    } else if (cls == u"RULE" || cls == u"GOPERPRO" || cls == u"POINT") {
        const QString rest = without(action, QLatin1String("QUOR:RULE|R|"));
        m_action = rest;
        if (rest.contains(u'|'))
            std::tie(m_action, m_key) = splitLast(rest, u'|');
    } else if (cls == u"HELP") {
        std::tie(m_action, m_key) = splitLast(without(action, QLatin1String("HELP:")), u'?');
    } else if (cls == u"QUOR") {
        m_action = without(action, QLatin1String("QUOR:"));
    } else if (cls == u"EMAIL" || cls == u"ITEM") {
        std::tie(m_action, m_key) = splitLast(without(action, QLatin1String("QUOR:")), u'|');
    } else if (cls == u"FILE") {
        m_action = without(action, QLatin1String("FILE:"));
    }
}

bool NodePropertiesForm::folderKind() const
{
    // Whether the node is a folder kind depends only on the node type derived from its current
    // class.
    return IsFolderType(NodeTypeOfClass(m_props[NodeProp::Class]));
}

bool NodePropertiesForm::keyShown() const
{
    const ClassEntry *e = entry();
    // The key box shows for typed classes and for entries marked keyBox.
    return m_typed || (e && e->keyBox);
}

bool NodePropertiesForm::actionLocked() const
{
    const ClassEntry *e = entry();
    // The action box is locked on a read-only node, or when the entry only allows its default
    // action.
    return m_readOnly || (e && e->actionLocked);
}

QString NodePropertiesForm::help() const
{
    const ClassEntry *e = entry();
    if (!e)
        return QString();
    // A File entry whose action mentions textref.txt points to a separate help page.
    if (e->cls == u"FILE" &&
        m_props[NodeProp::DblClick].contains(QLatin1String("textref.txt"), Qt::CaseInsensitive))
        return kHelpDir + QStringLiteral("HTStextscrap.htm");
    return e->help;
}

void NodePropertiesForm::chooseEntry(const QString &name)
{
    const ClassEntry *e = FindClassEntry(name);
    // Nothing happens for an unknown name, on a read-only node, or when the name is already chosen
    // (compared without case).
    if (!e || m_readOnly || name.compare(m_entry, Qt::CaseInsensitive) == 0)
        return;
    m_entry = e->name;
    // The caption is reset: choosing "Folder" gives "New Folder", and Operator Profile gets a
    // longer caption of its own.
    m_props[NodeProp::Caption] = e->name == u"Operator Profile"
                                     ? QStringLiteral("New Operator Profile Hierarchy")
                                     : QStringLiteral("New ") + e->name;
    // An empty entry class (New Class Type) keeps the current class. Nodetype is then recomputed
    // from whichever class results.
    if (!e->cls.isEmpty())
        m_props[NodeProp::Class] = e->cls;
    m_props[NodeProp::Nodetype] = NodeTypeOfClass(m_props[NodeProp::Class]);
    if (!e->icon.isEmpty())
        m_props[NodeProp::Icon] = e->icon;
    // Non-folder entries replace the action with the entry's default and clear the key. For
    // example, choosing Email sets the action to "EDIS". Folder kinds keep their action boxes
    // untouched.
    if (!IsFolderType(m_props[NodeProp::Nodetype])) {
        m_action = e->defaultAction;
        m_key.clear();
    }
    m_changed = true;
}

void NodePropertiesForm::setValue(NodeProp p, const QString &value)
{
    // The comparison uses the value as typed; the stored value passes through TreeSafeText.
    if (m_readOnly || m_props[p] == value)
        return;
    m_props[p] = TreeSafeText(value);
    m_changed = true;
}

void NodePropertiesForm::setAction(const QString &action)
{
    if (m_readOnly || action == m_action)
        return;
    m_action = TreeSafeText(action);
    m_changed = true;
}

void NodePropertiesForm::setKey(const QString &key)
{
    if (m_readOnly || key == m_key)
        return;
    m_key = TreeSafeText(key);
    m_changed = true;
}

void NodePropertiesForm::setSorted(bool on)
{
    // Sorted state lives as the word "SORTED" in Option, which is added or removed here.
    if (m_readOnly || on == sorted())
        return;
    QString &option = m_props[NodeProp::Option];
    option = on ? WithWord(option, QLatin1String("SORTED")) : WithoutWord(option, QLatin1String("SORTED"));
    m_changed = true;
}

void NodePropertiesForm::chooseIcon(const QString &key)
{
    // m_iconChosen is set even when setValue finds the same icon. That still tells tryAccept to
    // skip actionLeft, so the picked icon survives OK.
    if (m_readOnly)
        return;
    setValue(NodeProp::Icon, key);
    m_iconChosen = true;
}

void NodePropertiesForm::actionLeft(const std::function<QString(const QString &ruleType)> &ruleImage)
{
    // A rule record gets the picture of its rule type: an action of " cust " asks the callback for
    // "CUST". A QUOR command starting with "help" in any case gets the icon "Tag".
    if (m_entry == u"Rule Record" && !m_action.trimmed().isEmpty())
        m_props[NodeProp::Icon] = ruleImage(m_action.trimmed().toUpper());
    else if (m_entry == u"QUOR Command" && starts(m_action, QLatin1String("help")))
        m_props[NodeProp::Icon] = QStringLiteral("Tag");
}

NodePropertiesForm::Verdict NodePropertiesForm::accept(bool overwrite)
{
    Verdict v;
    const QString cls = m_props[NodeProp::Class].toUpper();
    // Starts from the stored action and rebuilds it per class, mirroring splitAction. For example,
    // HELP with action "f.hlp" and key "topic" gives "HELP:f.hlp?topic". Folder kinds outside
    // these classes keep the stored action.
    QString action = m_props[NodeProp::DblClick];
    if (m_typed)
        action = QStringLiteral("QUOR:SELF|") + m_action + u'|' + m_key;
    else if (cls == u"QUOR")
        action = QStringLiteral("QUOR:") + m_action;
    else if (cls == u"EMAIL" || cls == u"ITEM")
        action = QStringLiteral("QUOR:") + m_action + u'|' + m_key;
    else if (cls == u"RULE" || cls == u"GOPERPRO" || cls == u"POINT")
        action = QStringLiteral("QUOR:RULE|R|") + m_action + u'|' + m_key;
    else if (cls == u"HELP")
        action = QStringLiteral("HELP:") + m_action + u'?' + m_key;
    else if (cls == u"FILE")
        action = QStringLiteral("FILE:") + m_action;
    else if (!folderKind())
        action = m_action;
    // The rebuilt action is written only when it differs and the node is editable.
    if (!m_readOnly && action != m_props[NodeProp::DblClick]) {
        m_props[NodeProp::DblClick] = TreeSafeText(action);
        m_changed = true;
    }

    // Path checks apply only when the node ends up as an include file.
    if (cls == u"FILEFOLDER") {
        QString expand = m_props[NodeProp::Expand].trimmed();
        if (!expand.isEmpty()) {
            // Backslashes become slashes, a file name without a dot gets ".ptr", and relative
            // paths join m_baseDir. For example, "sub\tree" with base "/data" becomes
            // "/data/sub/tree.ptr". The local value is checked below even when setValue ignores it
            // on a read-only node.
            expand.replace(u'\\', u'/');
            if (!QFileInfo(expand).fileName().contains(u'.'))
                expand += QStringLiteral(".ptr");
            if (QDir::isRelativePath(expand))
                expand = QDir(m_baseDir).filePath(expand);
            setValue(NodeProp::Expand, expand);
        }
        // m_openedClass is the class the dialog opened with. A folder or report turned into an
        // include file writes its contents to the named file. That file must be named, must not be
        // the tree's own file, and may be overwritten only after asking. Otherwise, a named
        // include file must already exist and must not be the tree's file.
        const bool savesFolder = m_openedClass == u"FOLDER" || m_openedClass == u"REPORT";
        if (!savesFolder) {
            if (sameFile(expand, m_treeFile)) {
                v.error = QStringLiteral("You cannot include the file this tree is associated with");
                return v;
            }
            if (!expand.isEmpty() && !FileExists(expand)) {
                v.error = QStringLiteral("Invalid pathname specified for included file");
                return v;
            }
        } else {
            if (expand.isEmpty()) {
                v.error = QStringLiteral("No filename specified to save contents of folder in");
                return v;
            }
            if (sameFile(expand, m_treeFile)) {
                v.error = QStringLiteral("You cannot overwrite the file this tree is associated with");
                return v;
            }
            // The verdict is not accepted yet; the caller asks the operator and calls again with
            // overwrite true.
            if (FileExists(expand) && !overwrite) {
                v.askOverwrite = true;
                return v;
            }
            // A file that does not exist yet needs a path that IsUsablePath accepts.
            if (!FileExists(expand) && !IsUsablePath(expand)) {
                v.error = QStringLiteral("Invalid pathname specified for file to write to");
                return v;
            }
        }
    }
    v.accepted = true;
    return v;
}

} // namespace qc
