/*
 * Rules for hierarchy-tree nodes, kept as stateless string functions: the ten property names, text
 * cleaning, settling a loaded node's class, action and expand command, picking its picture,
 * turning a double-click into a command, building a node from dropped text and judging hovers and
 * drops. NormaliseNode chains NormaliseClass, NodeTypeOfClass and NormaliseAction. The class has
 * to be settled first, because the node type and the action form both depend on it. Dropped text
 * goes through ParseDropText, then PrepareNodeDrop, then NodeFromDrop. Most comparisons of classes
 * and keywords ignore case, either through these helpers or by upper-casing first.
 */
#include "TreeRules.h"

#include "ListColumns.h"
#include "lists/ListRoutines.h"
#include "lists/RuleReference.h"

namespace qc {
namespace {

// Whole-string equality ignoring case, unlike HasWord, which matches anywhere in the text.
bool is(const QString &a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool starts(const QString &a, QLatin1String b)
{
    return a.startsWith(b, Qt::CaseInsensitive);
}

// Strips a leading "QUOR:" in any case (five characters); any other text comes back unchanged.
QString withoutQuor(const QString &action)
{
    return starts(action, QLatin1String("QUOR:")) ? action.mid(5) : action;
}

// The part of a rule action after its "RULE|x|" or "GFLM|x|" lead.
QStringList ruleItems(const QString &action)
{
    // Example: "QUOR:RULE|R|GPOINT|P1" splits to RULE, R, GPOINT, P1, and dropping the first two
    // leaves GPOINT, P1. When the first item is neither RULE nor GFLM, every item is kept.
    QStringList items = withoutQuor(action).split(u'|');
    if (items.size() >= 2 &&
        (is(items.at(0), QLatin1String("RULE")) || is(items.at(0), QLatin1String("GFLM"))))
        items = items.mid(2);
    return items;
}

// A 26-character text becomes its first 20 characters plus "...", 23 in all; 20 characters or
// fewer stay as they are.
QString caption20(const QString &text)
{
    return text.size() > 20 ? text.left(20) + QStringLiteral("...") : text;
}

} // namespace

// A name's position in this list is the index value() and setValue() use into NodeProps::values,
// so the order matters.
const QStringList &NodePropNames()
{
    static const QStringList names{QStringLiteral("Name"),    QStringLiteral("Parent"),
                                   QStringLiteral("Option"),  QStringLiteral("Expand"),
                                   QStringLiteral("Class"),   QStringLiteral("Caption"),
                                   QStringLiteral("Tooltip"), QStringLiteral("DblClick"),
                                   QStringLiteral("Icon"),    QStringLiteral("Nodetype")};
    return names;
}

int NodePropIndex(const QString &name)
{
    // Lookup trims and ignores case, so " caption " gives 5. An unknown name gives -1.
    const QString n = name.trimmed();
    const QStringList &names = NodePropNames();
    for (int i = 0; i < names.size(); ++i) {
        if (n.compare(names.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString NodeProps::value(const QString &name) const
{
    const int i = NodePropIndex(name);
    // An unknown property name reads as a null string.
    return i < 0 ? QString() : values[size_t(i)];
}

bool NodeProps::setValue(const QString &name, const QString &value)
{
    const int i = NodePropIndex(name);
    if (i < 0)
        return false;
    // An unknown name returns false and changes nothing. A known one stores the cleaned text.
    values[size_t(i)] = TreeSafeText(value);
    return true;
}

QString TreeSafeText(QString text)
{
    // Control characters below 0x20, DEL and the field separator become spaces and the length is
    // kept. A value then cannot split a separator-joined drag text or saved line.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == kFieldSeparator.unicode())
            c = u' ';
    }
    return text;
}

bool HasWord(const QString &text, QLatin1String word)
{
    return text.contains(word, Qt::CaseInsensitive);
}

// Appends with no separator, so "0" with "SELF" gives "0SELF". HasWord is a substring test, so any
// option containing the word already counts.
QString WithWord(const QString &option, QLatin1String word)
{
    return HasWord(option, word) ? option : option + word;
}

// Only the first occurrence is removed.
QString WithoutWord(const QString &option, QLatin1String word)
{
    QString out = option;
    const qsizetype at = out.indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0)
        out.remove(at, word.size());
    return out;
}

// Maps a settled class to one of four node types. Any other class gives an empty string, which
// NormaliseClass uses as its test for an unknown class.
QString NodeTypeOfClass(const QString &cls)
{
    const QString c = cls.trimmed().toUpper();
    if (c == u"FOLDER")
        return QStringLiteral("FOLDER");
    if (c == u"FILEFOLDER" || c == u"REPORT" || c == u"YDBTABLE")
        return QStringLiteral("IMPORTFOLDER");
    if (c == u"QUOR" || c == u"HELP" || c == u"HTTP" || c == u"FILE" || c == u"EMAIL" || c == u"RULE")
        return QStringLiteral("SHORTCUT");
    if (c == u"ITEM" || c == u"GOPERPRO" || c == u"POINT" || c == u"UNKNOWN")
        return QStringLiteral("HIERARCHY");
    return QString();
}

bool IsFolderType(const QString &nodeType)
{
    return is(nodeType, QLatin1String("FOLDER")) || is(nodeType, QLatin1String("IMPORTFOLDER"));
}

// FOLDER is split by its expand command: GQUA gives REPORT, YDBTABLE gives YDBTABLE, an empty one
// gives FOLDER, and anything else gives FILEFOLDER. SHORTCUT is split by the action's first five
// characters; "HTTPS" covers https: links.
QString NormaliseClass(const QString &cls, const QString &action, const QString &expand)
{
    const QString c = cls.trimmed().toUpper();
    if (c == u"FOLDER") {
        if (HasWord(expand, QLatin1String("GQUA")))
            return QStringLiteral("REPORT");
        if (HasWord(expand, QLatin1String("YDBTABLE")))
            return QStringLiteral("YDBTABLE");
        return expand.isEmpty() ? QStringLiteral("FOLDER") : QStringLiteral("FILEFOLDER");
    }
    if (c == u"SHORTCUT") {
        const QString lead = action.left(5).toUpper();
        if (lead == u"FILE:")
            return QStringLiteral("FILE");
        if (lead == u"HELP:")
            return QStringLiteral("HELP");
        if (lead == u"HTTP:" || lead == u"HTTPS")
            return QStringLiteral("HTTP");
        // Any lead other than the listed ones and "QUOR:" makes a plain QUOR shortcut. Under
        // "QUOR:", a first list item of RULE or GFLM makes the node a RULE.
        if (lead != u"QUOR:")
            return QStringLiteral("QUOR");
        const QString first = SplitList(action.mid(5)).value(0).trimmed();
        return is(first, QLatin1String("RULE")) || is(first, QLatin1String("GFLM")) ? QStringLiteral("RULE")
                                                                                    : QStringLiteral("QUOR");
    }
    if (c == u"INCLUDE FILE")
        return QStringLiteral("FILEFOLDER");
    if (c == u"MESSAGE")
        return QStringLiteral("EMAIL");
    // Checked after the INCLUDE FILE and MESSAGE aliases. An unknown class with an expand command
    // becomes REPORT, otherwise QUOR.
    if (NodeTypeOfClass(c).isEmpty())
        return expand.isEmpty() ? QStringLiteral("QUOR") : QStringLiteral("REPORT");
    // A RULE whose action is a QUOR: command other than RULE| or GFLM| is treated as a plain QUOR
    // command.
    if (c == u"RULE" && HasWord(action, QLatin1String("QUOR:")) &&
        !HasWord(action, QLatin1String("QUOR:RULE|")) && !HasWord(action, QLatin1String("QUOR:GFLM|")))
        return QStringLiteral("QUOR");
    return c;
}

QString NormaliseAction(const QString &cls, const QString &action, bool *legal)
{
    if (legal)
        *legal = true;
    // The class is not trimmed here; callers pass the already settled class.
    const QString c = cls.toUpper();
    if (c == u"UNKNOWN" || c == u"REPORT" || c == u"FOLDER" || c == u"FILEFOLDER")
        return action;
    if (c == u"FILE")
        return starts(action, QLatin1String("FILE:")) ? action : QStringLiteral("FILE:") + action;
    if (c == u"HTTP")
        return starts(action, QLatin1String("http:")) || starts(action, QLatin1String("https:"))
                   ? action
                   : QStringLiteral("HTTP://") + action;
    if (c == u"HELP")
        return starts(action, QLatin1String("HELP:")) ? action : QStringLiteral("HELP:") + action;
    if (c == u"RULE" || c == u"GOPERPRO" || c == u"POINT") {
        if (action.isEmpty() || HasWord(action, QLatin1String("QUOR:SELF")))
            return action;
        QStringList items = ruleItems(action);
        if (c == u"RULE")
            return QStringLiteral("QUOR:RULE|R|") + items.join(u'|');
        const QLatin1String kind = c == u"POINT" ? QLatin1String("GPOINT") : QLatin1String("GOPERPRO");
        if (!items.isEmpty() && is(items.at(0), kind))
            items.removeFirst();
        return QStringLiteral("QUOR:RULE|R|") + kind + u'|' + items.join(u'|');
    }
    if (c == u"QUOR" || c == u"EMAIL" || c == u"ITEM") {
        if (action.isEmpty())
            return action;
        const QString body = withoutQuor(action);
        // Stored actions use display verbs: "QUOR:IUPD|K" becomes "QUOR:IDIS|K". PerformNode turns
        // them back into update verbs when an update is asked for.
        if (c == u"ITEM" && (starts(body, QLatin1String("IUPD")) || starts(body, QLatin1String("MCHA"))))
            return QStringLiteral("QUOR:IDIS") + body.mid(4);
        if (c == u"EMAIL" && starts(body, QLatin1String("EUPD")))
            return QStringLiteral("QUOR:EDIS") + body.mid(4);
        return QStringLiteral("QUOR:") + body;
    }
    // A class none of the branches handles is reported as not legal, and its action is returned as
    // it was.
    if (legal)
        *legal = false;
    return action;
}

// Edits p in place. It returns the class name when the action could not be put into that class's
// form, and an empty string otherwise.
QString NormaliseNode(NodeProps &p)
{
    QString &cls = p[NodeProp::Class];
    QString &action = p[NodeProp::DblClick];
    QString &expand = p[NodeProp::Expand];
    cls = NormaliseClass(cls, action, expand);
    if (HasWord(action, QLatin1String("QUOR:SELF")))
        p[NodeProp::Option] = WithWord(p[NodeProp::Option], QLatin1String("SELF"));
    p[NodeProp::Nodetype] = NodeTypeOfClass(cls);
    QString warning;
    const QString &type = p[NodeProp::Nodetype];
    if (type == u"SHORTCUT" || type == u"HIERARCHY") {
        bool legal = true;
        action = NormaliseAction(cls, action, &legal);
        if (!legal)
            warning = cls;
    }
    // Upper-casing comes after NormaliseAction, so any lead it added is upper-cased too.
    if (starts(action, QLatin1String("QUOR:")))
        action = action.toUpper();
    // Example: "gqua:x/y" becomes "GQUA:X/Y", then "GQUA|X/Y".
    if (cls == u"REPORT") {
        expand = expand.toUpper();
        expand = GquaCommand(expand);
    }
    return warning;
}

// Replaces every colon, not only the one after GQUA. "GQUA:A:B" becomes "GQUA|A|B". Other commands
// are returned unchanged.
QString GquaCommand(const QString &command)
{
    if (!starts(command, QLatin1String("GQUA:")))
        return command;
    QString out = command;
    out.replace(u':', u'|');
    return out;
}

// The node's own icon is tried as written, then upper-cased. After that comes the class default,
// and SHORTCUT when the list lacks that default. hasImage must hold a callable.
QString NodeImage(const QString &icon, const QString &cls, const QString &action,
                  const std::function<bool(const QString &key)> &hasImage)
{
    if (!icon.isEmpty()) {
        if (hasImage(icon))
            return icon;
        if (hasImage(icon.toUpper()))
            return icon.toUpper();
    }
    const QString c = cls.toUpper();
    QString image;
    if (c == u"QUOR" || c == u"HTTP" || c == u"UNKNOWN")
        image = QStringLiteral("SHORTCUT");
    else if (c == u"RULE")
        image = RuleReference::RuleTypeImage(RuleReference::ReadReference(action).key);
    else if (c == u"GOPERPRO")
        image = QStringLiteral("OPERATOR");
    else if (c == u"ITEM")
        image = QStringLiteral("ITEM");
    else if (c == u"EMAIL")
        image = QStringLiteral("MAIL");
    else if (c == u"HELP")
        image = QStringLiteral("DEFAULT");
    else if (c == u"FILE")
        image = QStringLiteral("NOTE06");
    else if (c == u"FILEFOLDER")
        image = QStringLiteral("OPENFOLD");
    else
        image = QStringLiteral("FOLDER");
    return hasImage(image) ? image : QStringLiteral("SHORTCUT");
}

// An empty action gives a default-constructed command. SELF actions get |UPDATE or |REVIEW
// appended and lose their first five characters, the length of "QUOR:".
NodeCommand PerformNode(const NodeProps &p, bool update)
{
    QString action = p[NodeProp::DblClick];
    if (action.isEmpty())
        return {};
    if (HasWord(p[NodeProp::Option], QLatin1String("SELF"))) {
        action += update ? QStringLiteral("|UPDATE") : QStringLiteral("|REVIEW");
        return {NodeCommand::Kind::Quor, action.mid(5)};
    }
    const QString cls = p[NodeProp::Class].toUpper();
    // Undoes NormaliseAction's display verbs for updates. "QUOR:RULE|R|X|Y" becomes
    // "QUOR:RULE|U|X|Y", and ITEM "QUOR:IDIS|K" takes "K" after the first pipe and becomes
    // "QUOR:IUPD|K".
    if (update) {
        const QString afterVerb =
            action.contains(u'|') ? action.mid(action.indexOf(u'|') + 1) : withoutQuor(action);
        if ((cls == u"RULE" || cls == u"GOPERPRO" || cls == u"POINT") &&
            starts(action, QLatin1String("QUOR:RULE|R|")))
            action = QStringLiteral("QUOR:RULE|U|") + action.mid(12);
        else if (cls == u"ITEM")
            action = QStringLiteral("QUOR:IUPD|") + afterVerb;
        else if (cls == u"EMAIL")
            action = QStringLiteral("QUOR:EUPD|") + afterVerb;
    }
    if (cls == u"HTTP")
        return {NodeCommand::Kind::Html, action};
    if (cls == u"FILE")
        return {NodeCommand::Kind::File, action};
    // QUOR-kind commands are passed on without their "QUOR:" lead. Classes not listed, such as
    // FOLDER, give Unknown.
    if (cls == u"QUOR" || cls == u"RULE" || cls == u"GOPERPRO" || cls == u"POINT" || cls == u"EMAIL" ||
        cls == u"ITEM" || cls == u"REPORT")
        return {NodeCommand::Kind::Quor, withoutQuor(action)};
    return {NodeCommand::Kind::Unknown, action};
}

// The report that expands a POINT, GOPERPRO or ITEM node, built from the reference in its action.
// No key or any other type gives an empty string.
QString DefaultHierarchyReport(const QString &action)
{
    const RuleReference r = RuleReference::ReadReference(action);
    if (r.key.isEmpty())
        return QString();
    if (r.type == u"POINT")
        return QStringLiteral("GQUA:GPOINT/@POINTHIER1|") + r.key;
    if (r.type == u"GOPERPRO")
        return QStringLiteral("GQUA:GOPERPRO/@OPERHIER1|") + r.key;
    if (r.type == u"ITEM")
        return QStringLiteral("GDOO|@GUTLINT|") + r.key.toUpper();
    return QString();
}

DropText ParseDropText(const QString &dropped)
{
    DropText d;
    const qsizetype colon = dropped.indexOf(u':');
    if (colon >= 0)
        d.kind = dropped.left(colon).toUpper();
    const qsizetype lastSep = dropped.lastIndexOf(kFieldSeparator);
    if (lastSep >= 0)
        d.caption = dropped.mid(lastSep + 1);
    const qsizetype firstSep = dropped.indexOf(kFieldSeparator);
    d.text = firstSep < 0 ? dropped : dropped.left(firstSep);
    return d;
}

// An HTTP drop carrying the action.quor? marker becomes a QUOR command built from at most its
// first five list items. Items R, X, Y, Z give "QUOR:R|X|Y|Z|", and the trailing pipes are then
// trimmed from any drop.
void PrepareNodeDrop(DropText &drop)
{
    const QLatin1String marker("action.quor?");
    const qsizetype at = drop.text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (drop.kind == u"HTTP" && at >= 0) {
        const QStringList items = SplitList(drop.text.mid(at + marker.size()));
        QString quor = QStringLiteral("QUOR:");
        for (qsizetype i = 0; i < 4 && i < items.size(); ++i)
            quor += items.at(i) + u'|';
        if (items.size() > 4)
            quor += items.at(4);
        drop.text = quor;
        drop.kind = QStringLiteral("QUOR");
    }
    while (drop.text.endsWith(u'|'))
        drop.text.chop(1);
}

// Returns valid false when QUOR text has no reference type, or when both text and caption are
// empty. Otherwise it builds the ten properties for the dropped kind.
DroppedNode NodeFromDrop(const DropText &drop,
                         const std::function<QString(const QString &ruleType)> &ruleImage)
{
    DroppedNode n;
    NodeProps &p = n.props;
    const QString &text = drop.text;
    QString cls, caption, icon, action;
    if (drop.kind == u"QUOR") {
        const RuleReference r = RuleReference::ReadReference(text);
        if (r.type.isEmpty())
            return n;
        // The text after "QUOR:" is upper-cased, and its first character is dropped when it fails
        // IsLetterOrMarker. Its last pipe item is used for rule captions.
        QString part = text.mid(5).toUpper();
        if (!part.isEmpty() && !IsLetterOrMarker(part.front()))
            part.remove(0, 1);
        const QStringList partItems = part.split(u'|');
        const bool self = HasWord(text, QLatin1String("QUOR:SELF"));
        cls = r.type;
        p[NodeProp::Tooltip] = r.key;
        if (self)
            p[NodeProp::Option] = QStringLiteral("SELF");
        if (r.type == u"EMAIL") {
            caption = QStringLiteral("Email: ") + r.key;
            icon = QStringLiteral("MAIL");
            action = QStringLiteral("QUOR:EDIS|") + r.key;
        } else if (r.type == u"ITEM") {
            caption = QStringLiteral("Item: ") + r.key;
            icon = QStringLiteral("ITEM");
            action = QStringLiteral("QUOR:IDIS|") + r.key;
        } else if (r.type == u"GOPERPRO") {
            caption = QStringLiteral("Operator: ") + r.key;
            icon = QStringLiteral("OPERATOR");
            action = self ? text : QStringLiteral("QUOR:RULE|R|GOPERPRO|") + r.key;
        } else if (r.type == u"POINT") {
            caption = QStringLiteral("Point: ") + r.key;
            icon = QStringLiteral("POINT04");
            action = self ? text : QStringLiteral("QUOR:RULE|R|GPOINT|") + r.key;
        } else if (r.type == u"RULE") {
            // Example: key "ABC" and text ending in "|Z" give the caption "abc: Z" and the action
            // "QUOR:RULE|R|ABC|Z".
            const QString last = partItems.last();
            caption = r.key.toLower() + QStringLiteral(": ") + last;
            icon = ruleImage(r.key);
            action = self ? text : QStringLiteral("QUOR:RULE|R|") + r.key + u'|' + last;
        } else if (r.type == u"QUOR" && !self) {
            const QString command = partItems.value(0);
            caption = QStringLiteral("Command: ") + command;
            icon = command == u"HELP" ? QStringLiteral("Tag") : QStringLiteral("SHORTCUT");
            action = text;
        } else {
            // A record of a class of its own.
            caption = r.type + QStringLiteral(" record : ") + r.key;
            if (NodeTypeOfClass(r.type).isEmpty())
                cls = QStringLiteral("UNKNOWN");
            icon = QStringLiteral("SHORTCUT");
            action = text;
        }
    } else if (drop.kind == u"HELP") {
        cls = QStringLiteral("HELP");
        icon = QStringLiteral("DEFAULT");
        const qsizetype q = text.indexOf(u'?');
        caption = q < 0 ? QStringLiteral("Access to help file") : text.mid(q + 1);
        action = text;
        n.wantsProperties = drop.caption.isEmpty();
    } else if (drop.kind == u"HTTP") {
        cls = QStringLiteral("HTTP");
        icon = QStringLiteral("SHORTCUT");
        caption = text.mid(text.lastIndexOf(u'/') + 1);
        action = text;
        n.wantsProperties = drop.caption.isEmpty();
    } else if (drop.kind == u"FILE") {
        cls = QStringLiteral("FILE");
        icon = QStringLiteral("CLIP06");
        // The file's own name: what follows its last folder separator.
        const qsizetype cut = qMax(text.lastIndexOf(u'\\'), text.lastIndexOf(u'/'));
        caption = cut < 0 ? text.mid(5) : text.mid(cut + 1);
        action = text;
        n.wantsProperties = drop.caption.isEmpty();
    } else if (text.isEmpty()) {
        if (drop.caption.isEmpty())
            return n;
        cls = QStringLiteral("QUOR");
        icon = QStringLiteral("SHORTCUT");
    } else {
        cls = QStringLiteral("FILE");
        icon = QStringLiteral("CLIP06");
        caption = caption20(text);
        n.writesText = true;
    }
    // A caption carried in the drop overrides the one derived above.
    if (!drop.caption.isEmpty())
        caption = drop.caption;
    // The option defaults to "0" unless SELF was set above.
    p[NodeProp::Option] = p[NodeProp::Option].isEmpty() ? QStringLiteral("0") : p[NodeProp::Option];
    p[NodeProp::Class] = cls;
    p[NodeProp::Caption] = caption;
    p[NodeProp::DblClick] = action;
    p[NodeProp::Icon] = icon;
    p[NodeProp::Nodetype] = NodeTypeOfClass(cls);
    // Cleaned last, because captions and actions come straight from the dropped text.
    for (QString &v : p.values)
        v = TreeSafeText(v);
    n.valid = true;
    return n;
}

// Produces the form ParseDropText reads back: the trimmed, upper-cased action, a separator, then
// the caption.
QString NodeDragText(const NodeProps &p)
{
    return p[NodeProp::DblClick].trimmed().toUpper() + kFieldSeparator + p[NodeProp::Caption];
}

// The first four characters of the parent key are skipped.
QString YhitreeReference(const NodeProps &p)
{
    return QStringLiteral("QUOR:RULE|UPDATE|YHITREE|@Class/") + p[NodeProp::Parent].mid(4) +
           QStringLiteral("/1/@Class/") + p[NodeProp::Caption];
}

// Updates switched off refuse everything. Over empty space, outside drags are allowed only for
// "PATH:" text, and this tree's shortcut or hierarchy nodes may not go to the top level. Over a
// node, a drop onto the dragged node itself or inside it would make a loop. Shortcut targets,
// import folders and Import-marked targets refuse, and hierarchy targets ask the container.
HoverAnswer HoverRule(const HoverCase &c)
{
    if (!c.allowUpdates)
        return HoverAnswer::Refuse;
    if (!c.overNode) {
        if (!c.fromThisTree)
            return starts(c.text, QLatin1String("PATH:")) ? HoverAnswer::Allow : HoverAnswer::Refuse;
        const QString type = c.dragged[NodeProp::Nodetype].toUpper();
        return type == u"SHORTCUT" || type == u"HIERARCHY" ? HoverAnswer::Refuse : HoverAnswer::Allow;
    }
    if (c.fromThisTree && (c.targetIsDragged || c.targetInsideDragged))
        return HoverAnswer::Refuse;
    const QString type = c.target[NodeProp::Nodetype].toUpper();
    if (type == u"SHORTCUT" || type == u"IMPORTFOLDER" ||
        HasWord(c.target[NodeProp::Option], QLatin1String("Import")))
        return HoverAnswer::Refuse;
    if (type == u"HIERARCHY")
        return HoverAnswer::AskContainer;
    return HoverAnswer::Allow;
}

// For drags from this tree, the source is the node's action. Otherwise it is the dropped text
// before its first field separator.
QString DragSourceUrl(const HoverCase &c)
{
    if (c.fromThisTree)
        return c.dragged[NodeProp::DblClick];
    const qsizetype sep = c.text.indexOf(kFieldSeparator);
    return sep < 0 ? c.text : c.text.left(sep);
}

// A drop moves only when it comes from this tree without Ctrl and made a node. Nodes whose option
// contains "Import" never move; false leaves the dragged node in place.
bool DropMoves(bool fromThisTree, bool ctrlHeld, bool nodeMade, const NodeProps &dragged)
{
    if (ctrlHeld || !fromThisTree || !nodeMade)
        return false;
    return !HasWord(dragged[NodeProp::Option], QLatin1String("Import"));
}

} // namespace qc
