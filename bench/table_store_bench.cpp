// Times the local table store on a table of 100 000 records: open it, change
// 1% of the records, save it. The floor is a plain read and write of the same
// file: its bytes read and written back whole through the same atomic save.
// A second reference also decodes the text into lines and encodes it again,
// the least any reader of a text table does. Both the floor and the store
// save through QSaveFile, which syncs the file to disk before it replaces the
// old one, so both pay the same sync. Prints the median and range of several
// rounds in wall-clock and process CPU time (the CPU time is less disturbed by
// other work on the machine) and the ratios store / floor.
#include "stores/clsDataServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

using namespace qcws;

namespace {

constexpr int kRecords = 100000;
constexpr int kChanged = kRecords / 100;
constexpr int kRounds = 9;

QByteArray makeTable()
{
    QByteArray out = "#DataServer Version: 1.1\n^KEY^VALUE^NOTE^LASTTOUCHED^\n";
    const QByteArray sep = "\xC2\x81";
    for (int i = 0; i < kRecords; ++i) {
        out += sep + "K" + QByteArray::number(i).rightJustified(7, '0') + sep + "value " +
               QByteArray::number(i) + sep + "a note of modest length for record " + QByteArray::number(i) +
               sep + QByteArray::number(46000.0 + i / 1000.0, 'g', 17) + sep + "\n";
    }
    return out;
}

// Wall-clock and process CPU time of one round, in milliseconds.
struct Timing
{
    double wall = -1;
    double cpu = -1;
};

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

class Stopwatch
{
public:
    Stopwatch() : m_cpu(cpuNow()) { m_wall.start(); }
    Timing elapsed() const { return {double(m_wall.nsecsElapsed()) / 1e6, cpuNow() - m_cpu}; }

private:
    QElapsedTimer m_wall;
    double m_cpu;
};

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Reads the file, passes its bytes through `transform`, writes the result back.
template <typename Transform>
Timing timedRoundTrip(const QString &path, Transform transform)
{
    const Stopwatch t;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = transform(f.readAll());
    f.close();
    if (!writeBytes(path, bytes))
        return {};
    return t.elapsed();
}

Timing floorRun(const QString &path)
{
    return timedRoundTrip(path, [](const QByteArray &bytes) { return bytes; });
}

Timing textLinesRun(const QString &path)
{
    return timedRoundTrip(path, [](const QByteArray &bytes) {
        const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        return lines.join(u'\n').toUtf8();
    });
}

// The program keeps its tables open: ending the store (freeing the records)
// is not part of the round and happens after the clock stops.
Timing storeRun(clsDataServer &server, const QString &path, bool unique)
{
    const Stopwatch t;
    const QString h = server.dbOpenTable(path, unique);
    if (h.isEmpty() || server.GetRecordCount(h) != kRecords)
        return {};
    QRandomGenerator rng(42);
    for (int i = 0; i < kChanged; ++i) {
        const QString key =
            QStringLiteral("K") + QString::number(rng.bounded(kRecords)).rightJustified(7, u'0');
        const auto found = server.dbGet(h, QString(), key);
        if (!found || found->Records.isEmpty())
            return {};
        const dbRecordPtr record = found->Records.constLast();
        record->setfield(QStringLiteral("VALUE"), QStringLiteral("changed ") + QString::number(i));
        if (unique) {
            server.dbAdd(h, key, record);
        } else {
            found->Records.removeLast();
            server.dbAdd(h, key, record);
        }
    }
    if (!server.dbSaveTable(h))
        return {};
    return t.elapsed();
}

// Median, least and greatest of the rounds, for wall-clock or CPU time.
struct Summary
{
    double median = 0;
    double low = 0;
    double high = 0;
};

Summary summarize(const std::vector<Timing> &runs, double Timing::*field)
{
    std::vector<double> v;
    for (const Timing &r : runs)
        v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

void printLine(const char *what, const std::vector<Timing> &runs, const std::vector<Timing> &floors)
{
    const Summary wall = summarize(runs, &Timing::wall);
    const Summary cpu = summarize(runs, &Timing::cpu);
    const double floorWall = summarize(floors, &Timing::wall).median;
    const double floorCpu = summarize(floors, &Timing::cpu).median;
    std::printf(
        "  %-22s wall %7.1f ms [%6.1f..%6.1f] ratio %5.2f | cpu %7.1f ms [%6.1f..%6.1f] ratio %5.2f\n", what,
        wall.median, wall.low, wall.high, wall.median / floorWall, cpu.median, cpu.low, cpu.high,
        cpu.median / floorCpu);
}

} // namespace

// "--store-only" runs the store rounds alone, for a profiler.
int main(int argc, char **argv)
{
    const bool storeOnly = argc > 1 && std::strcmp(argv[1], "--store-only") == 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    const QByteArray table = makeTable();
    std::printf("table: %d records, %.1f MB, %d rounds, median [least..greatest]\n", kRecords,
                double(table.size()) / 1e6, kRounds);

    for (const bool unique : {true, false}) {
        std::vector<Timing> floors;
        std::vector<Timing> texts;
        std::vector<Timing> stores;
        for (int round = 0; round < kRounds; ++round) {
            if (!writeBytes(path, table))
                return 1;
            floors.push_back(storeOnly ? Timing{1, 1} : floorRun(path));
            texts.push_back(storeOnly ? Timing{1, 1} : textLinesRun(path));
            if (!writeBytes(path, table))
                return 1;
            auto server = std::make_unique<clsDataServer>(TablePathPolicy({dir.path()}));
            stores.push_back(storeRun(*server, path, unique));
            server.reset();
            if (floors.back().wall < 0 || texts.back().wall < 0 || stores.back().wall < 0) {
                std::printf("run failed\n");
                return 1;
            }
        }
        std::printf("%s keys, open + change %d + save (goal: store within 3x the floor)\n",
                    unique ? "unique" : "non-unique", kChanged);
        printLine("floor (read+write)", floors, floors);
        printLine("text lines read+write", texts, floors);
        printLine("store", stores, floors);
    }
    return 0;
}
