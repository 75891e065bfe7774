// The hierarchy tree on large inputs (offscreen):
// - a tree file of 100 000 nodes (100 folders of 999 nodes) loaded into the
//   control and its first screen painted, beside reading and parsing the same
//   file alone (the floor);
// - a hierarchy node opened and 10 000 children from the host shown, beside
//   parsing the same 10 000 nodes as a tree file alone (the floor), and the
//   host's report response alone (its first step).
// Prints the median and range of a few rounds; goal: within 3x the floor.
#include "TreeFile.h"
#include "TreeModel.h"
#include "TreeReportSource.h"
#include "quortree.h"
#include "reports/ReportResponse.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

using namespace qc;

namespace {

// Each timing below is taken once per round and reported by print() as the median of these rounds,
// with their range.
constexpr int kRounds = 5;
const QChar X(0x81);

// Sorts a copy and takes the middle element: with 5 rounds that is index 2, the third smallest;
// with an even count it is the upper of the two middle values. An empty list gives 0, which
// print() treats as no floor when it forms the ratio.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Prints two lines, the measured times and then the floor's, and gives the ratio of the two
// medians. For example, a load median of 240 ms against a parse median of 100 ms prints ratio
// 2.40, which meets the goal of staying under 3.
void print(const char *what, const QList<double> &ms, const QList<double> &floor)
{
    const double m = median(ms), f = median(floor);
    std::printf("%-38s median %8.1f ms  (%.1f .. %.1f)\n", what, m, *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()));
    std::printf("%-38s median %8.1f ms  (%.1f .. %.1f)  ratio %.2f  goal < 3\n", "  floor", f,
                *std::min_element(floor.begin(), floor.end()), *std::max_element(floor.begin(), floor.end()),
                f > 0 ? m / f : 0.0);
}

// Pads the values to 10 fields so every generated line has the same number of fields. The line
// starts with X and has X between fields, so 10 fields carry 10 separators; three values given
// become three fields plus seven empty ones.
QString line(const QStringList &values)
{
    QStringList v = values;
    while (v.size() < 10)
        v << QString();
    return X + v.join(X);
}

// Builds 100 folders, each a FOLDER line followed by 999 lines whose second field names that
// folder's key "T<t>". That makes 100 × (1 + 999) = 100 000 lines, the node count that main()
// checks after both the parse and the load.
QByteArray bigTree()
{
    QString text;
    for (int t = 0; t < 100; ++t) {
        const QString top = QStringLiteral("T%1").arg(t);
        text += line({top, "", "0", "", "FOLDER", QStringLiteral("Folder %1").arg(t), "", "", "", "FOLDER"}) +
                "\r\n";
        // The loop starts at 1 and stops before 1000, so it writes 999 nodes per folder.
        for (int i = 1; i < 1000; ++i)
            text += line({QStringLiteral("N%1_%2").arg(t).arg(i), top, "0", "", "QUOR",
                          QStringLiteral("Node %1 of folder %2").arg(i).arg(t), "Tip", "QUOR:MAIN", "",
                          "SHORTCUT"}) +
                    "\r\n";
    }
    return text.toUtf8();
}

// The host's answer for a hierarchy level of n children.
QString hierarchyResponse(int n)
{
    QString text =
        QStringLiteral("bench\nAC\"GDOO\",\"@GUTLINT\",\"W-1\",\"\",\"\"\n"
                       "FD\"K|key|8|L|N|X\",\"N|Name|8|L|N|X\",\"P|Parent|8|L|N|X\",\"C|Class|8|L|N|X\","
                       "\"T|Caption|30|L|N|X\",\"A|DblClick|20|L|N|X\"\n");
    // The keys run from W-2 to W-(n+1), so W-1 is left free to be the parent named in every row.
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("01\"W-%1\",\"W-%1\",\"W-1\",\"ITEM\",\"Work item W-%1\",\"QUOR:IDIS|W-%1\"\n")
                    .arg(i + 2);
    return text + QStringLiteral("SK\"\"\n");
}

// A report source that performs no host work: RunReport returns 1 and the other calls do nothing.
// The only way rows arrive is deliver(), which the benchmark calls by hand, so the timed span
// contains no real host round trip.
class HostSource : public TreeReportSource
{
public:
    bool EstablishConnection(QString &) override { return true; }
    qint16 RunReport(const QString &, bool, qint32, bool) override { return 1; }
    void GetMoreData(const QString &, const QString &, const QString &) override {}
    ReportCollectionPtr GetReportCollection() const override { return report; }
    void CheckForReport() override {}
    void Clear() override {}
    void ShowHelp(const QString &) override {}
    QString tempDir() const override { return {}; }

    // The new collection is stored before either signal is emitted, so anything that calls
    // GetReportCollection() in response to the signals sees the rows just parsed.
    void deliver(const QString &response)
    {
        report = std::make_shared<ReportCollection>();
        ParseReportResponse(response, *report);
        Q_EMIT GQUALIST(qint32(report->rowCount()), true);
        Q_EMIT ZFHSTATUS(QStringLiteral("Report complete"), true);
    }
    ReportCollectionPtr report;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ptr"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(bigTree());
    }

    QList<double> parse, load;
    // Each round times the parse alone as the floor, then times a fresh control loading the same
    // file. The load time includes processEvents and grab, so it covers the first screen as well
    // as the parse.
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        const auto file = ReadTreeFile(path);
        parse << t.nsecsElapsed() / 1e6;
        if (!file || file->nodes.size() != 100000)
            return 1;

        quortree tree;
        tree.resize(300, 800);
        tree.show();
        // The shown window's own events are handled before the timer restarts, so the load is not
        // charged for the first show.
        QCoreApplication::processEvents();
        t.restart();
        tree.setFilename(path);
        QCoreApplication::processEvents();
        tree.grab();
        load << t.nsecsElapsed() / 1e6;
        if (tree.model()->nodeCount() != 100000)
            return 1;
    }
    print("100 000-node tree file, first screen", load, parse);

    // The same 10 000 children are written twice: as the host response and as tree-file lines with
    // the same keys, parent, class, caption and action. Parsing the tree-file form is the floor
    // for showing the expanded level.
    const QString response = hierarchyResponse(10000);
    QString levelFile;
    for (int i = 0; i < 10000; ++i)
        levelFile += line({QStringLiteral("W-%1").arg(i + 2), "W-1", "0", "", "ITEM",
                           QStringLiteral("Work item W-%1").arg(i + 2), "",
                           QStringLiteral("QUOR:IDIS|W-%1").arg(i + 2), "", "HIERARCHY"}) +
                     "\r\n";
    QList<double> respParse, fileParse, expand;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        ReportCollection parsed;
        ParseReportResponse(response, parsed);
        respParse << t.nsecsElapsed() / 1e6;
        t.restart();
        if (ParseTreeText(levelFile).nodes.size() != 10000)
            return 1;
        fileParse << t.nsecsElapsed() / 1e6;

        quortree tree;
        auto source = std::make_unique<HostSource>();
        HostSource *host = source.get();
        tree.setReportSource(std::move(source));
        // The NODEUPDATE line adds node IT as a HIERARCHY line. IT is the node opened below, and
        // it must already exist when openNode runs.
        tree.SetQuorPreference(QStringLiteral("EXPANDHIERARCHY"), QString());
        tree.SetQuorPreference(QStringLiteral("NODEUPDATE"), line({"IT", "", "0", "", "ITEM", "Item W-1", "",
                                                                   "QUOR:IDIS|W-1", "", "HIERARCHY"}));
        tree.resize(300, 800);
        tree.show();
        QCoreApplication::processEvents();
        t.restart();
        // The response is delivered right after the open request, so the timed span covers the
        // request, the parse of the response and the painting of the expanded node. The check that
        // follows fails the run unless IT ends up with exactly 10 000 children.
        tree.openNode(QStringLiteral("IT"));
        host->deliver(response);
        QCoreApplication::processEvents();
        tree.grab();
        expand << t.nsecsElapsed() / 1e6;
        if (tree.model()->node(QStringLiteral("IT"))->children.size() != 10000)
            return 1;
    }
    print("hierarchy of 10 000 children, shown", expand, fileParse);
    std::printf("%-38s median %8.1f ms\n", "  of which the response's parse", median(respParse));
    return 0;
}
