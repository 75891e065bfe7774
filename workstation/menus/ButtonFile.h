#pragma once

#include <QList>
#include <QString>

#include <optional>

// One tab of the right or bottom tab strip.
struct SideTab
{
    QString caption;
    QString toolTip;
    QString action; // the command a click sends
};

struct SideTabs
{
    static constexpr int kMaxPerStrip = 30;
    QList<SideTab> right;
    QList<SideTab> bottom;

    // 1 when the right strip has a tab, plus 2 when the bottom strip has one.
    int mask() const { return (right.isEmpty() ? 0 : 1) | (bottom.isEmpty() ? 0 : 2); }
};

// The host's button file (server value BUTTONS): a local table file
// (stores/TableFileReader.h) named BUTTONS + ".txt" in the work directory,
// one row per tab, with the fields Position ("BUTRIGHT" or "BUTBOTTOM"),
// ButText, ToolTip and Action, found by their names in the header. Rows of
// another position are skipped; a full strip takes no more rows.
namespace ButtonFile {

// The file BUTTONS names: one plain file name inside workDir, else "" (the
// host names it, so no folder and no link leading out).
QString path(const QString &workDir, const QString &buttons);
// Nothing when the file cannot be read as a table.
std::optional<SideTabs> read(const QString &path);

} // namespace ButtonFile
