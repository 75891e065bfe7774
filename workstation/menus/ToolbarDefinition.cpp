/*
 * Reads a host toolbar definition into ToolbarEntries and holds the built-in default toolbar.
 * parse splits the definition into entries and each entry into its fields, and keeps only the
 * three known kinds.
 */
#include "ToolbarDefinition.h"

#include "MenusLog.h"
#include "lists/ListRoutines.h"

namespace ToolbarDefinition {

bool keepsCurrent(const QString &toolbarName)
{
    return toolbarName == QLatin1String("@RULESTD") || toolbarName == QLatin1String("@RWSTD");
}

QList<ToolbarEntry> parse(const QString &definition)
{
    QList<ToolbarEntry> entries;
    int skipped = 0;
    for (const QString &text : qc::SplitList(definition)) {
        const QStringList items = qc::SplitList(text);
        // Fields are read by position with value, so a missing text, tip or key becomes an empty
        // text rather than an error.
        const QString kind = items.value(0);
        ToolbarEntry e;
        if (kind == QLatin1String("TOOLPIC"))
            e.kind = ToolbarEntry::Kind::Picture;
        else if (kind == QLatin1String("TOOLBUT"))
            e.kind = ToolbarEntry::Kind::Caption;
        else if (kind == QLatin1String("TOOLSEP"))
            e.kind = ToolbarEntry::Kind::Separator;
        else {
            // An empty entry is dropped without being counted, so only non-empty entries of an
            // unknown kind reach the warning.
            if (!text.isEmpty())
                ++skipped;
            continue;
        }
        e.text = items.value(1);
        e.toolTip = items.value(2);
        e.key = items.value(3);
        entries.append(std::move(e));
    }
    // One line per definition, however many entries it skipped.
    if (skipped > 0)
        qCWarning(lcMenus) << "toolbar definition: skipped" << skipped << "entries of unknown kind";
    return entries;
}

const QList<ToolbarEntry> &defaultToolbar()
{
    using K = ToolbarEntry::Kind;
    const auto pic = [](const char *key, const char *picture, const char *tip) {
        return ToolbarEntry{K::Picture, QLatin1String(picture), QLatin1String(tip), QLatin1String(key)};
    };
    const ToolbarEntry sep{K::Separator, {}, {}, {}};
    // Built once as a function-local static and returned by reference, so every caller shares one
    // list. pic takes key, picture and tip and stores the picture as text, so XACE:PRINT shows the
    // CAMERA picture.
    static const QList<ToolbarEntry> entries = {
        pic("APPR", "APPR", "Approve the transaction   (F8)"),
        sep,
        pic("NEXT", "NEXT", "Go to next record  (F6)"),
        pic("BACK", "BACK", "Go Back   (F7)"),
        pic("CMND", "CMND", "Go back to Command Entry   (SHIFT+F3)"),
        pic("GSYE", "GSYE", "See System Events"),
        sep,
        pic("PAGF", "PAGF", "Get next screen of data from the server"),
        pic("PAGB", "PAGB", "Go up one screen of data"),
        sep,
        pic("XACE:PRINT", "CAMERA", "Print work area as Windows bitmap  (CTRL+P)"),
        sep,
        pic("XACE:IFND", "IFND", "Search/Audit work items"),
        pic("CLIP", "CLIP", "Clipboard Review"),
    };
    return entries;
}

} // namespace ToolbarDefinition
