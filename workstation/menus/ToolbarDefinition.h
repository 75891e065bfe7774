#pragma once

#include <QList>
#include <QString>

// A host toolbar definition (server value TOOLBAR), and the built-in default.
//
//   definition := list of entries            (qc::SplitList)
//   entry      := list: kind, text, tool tip, key
//   kind       := "TOOLPIC" picture button on the main toolbar: text = picture key, key = command
//               | "TOOLBUT" caption button on the second toolbar: text = caption, key = command
//               | "TOOLSEP" separator on the main toolbar
// Kinds are compared exactly; other kinds, and empty entries, are skipped.
struct ToolbarEntry
{
    enum class Kind
    {
        Picture,
        Caption,
        Separator,
    };
    Kind kind = Kind::Separator;
    QString text;
    QString toolTip;
    QString key;

    bool operator==(const ToolbarEntry &) const = default;
};

namespace ToolbarDefinition {

// The names that leave the current toolbar as it is.
bool keepsCurrent(const QString &toolbarName);
QList<ToolbarEntry> parse(const QString &definition);
// The toolbar shown when a session has none: picture buttons and separators.
const QList<ToolbarEntry> &defaultToolbar();

} // namespace ToolbarDefinition

// What the main frame shows for one definition.
struct ToolbarLayout
{
    QList<ToolbarEntry> mainButtons;    // pictures and separators, in order
    QList<ToolbarEntry> captionButtons; // the second toolbar's buttons
    int bandWidthTwips = 0;

    // hasPicture tells which picture keys the tool image list holds; a missing
    // one is shown as "ACTION".
    template <typename HasPicture>
    static ToolbarLayout build(const QList<ToolbarEntry> &entries, HasPicture hasPicture)
    {
        ToolbarLayout layout;
        int width = 100;
        for (ToolbarEntry e : entries) {
            switch (e.kind) {
            case ToolbarEntry::Kind::Separator:
                width += 100;
                layout.mainButtons.append(e);
                break;
            case ToolbarEntry::Kind::Picture:
                if (!hasPicture(e.text))
                    e.text = QStringLiteral("ACTION");
                width += 300;
                layout.mainButtons.append(e);
                break;
            case ToolbarEntry::Kind::Caption:
                layout.captionButtons.append(e);
                break;
            }
        }
        layout.bandWidthTwips = width + 300;
        return layout;
    }
};
