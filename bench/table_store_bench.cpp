// Times the local table store on a table of 100 000 records: open it, change
// 1% of the records, save it. The floor is a plain read and write of the same
// file: its bytes read and written back whole through the same atomic save.
// A second reference also decodes the text into lines and encodes it again,
// the least any reader of a text table does. Prints the median of several
// rounds and the ratio store / floor.
#include "clsDataServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace qcws;

namespace {

constexpr int kRecords = 100000;
constexpr int kChanged = kRecords / 100;
constexpr int kRounds = 7;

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

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Reads the file, passes its bytes through `transform`, writes the result back.
template <typename Transform>
double timedRoundTrip(const QString &path, Transform transform)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = transform(f.readAll());
    f.close();
    if (!writeBytes(path, bytes))
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

double floorRun(const QString &path)
{
    return timedRoundTrip(path, [](const QByteArray &bytes) { return bytes; });
}

double textLinesRun(const QString &path)
{
    return timedRoundTrip(path, [](const QByteArray &bytes) {
        const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
        return lines.join(u'\n').toUtf8();
    });
}

// The program keeps its tables open: ending the store (freeing the records)
// is not part of the round and happens after the clock stops.
double storeRun(clsDataServer &server, const QString &path, bool unique)
{
    QElapsedTimer t;
    t.start();
    const QString h = server.dbOpenTable(path, unique);
    if (h.isEmpty() || server.GetRecordCount(h) != kRecords)
        return -1;
    QRandomGenerator rng(42);
    for (int i = 0; i < kChanged; ++i) {
        const QString key =
            QStringLiteral("K") + QString::number(rng.bounded(kRecords)).rightJustified(7, u'0');
        const auto found = server.dbGet(h, QString(), key);
        if (!found || found->Records.isEmpty())
            return -1;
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
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    const QByteArray table = makeTable();
    std::printf("table: %d records, %.1f MB\n", kRecords, double(table.size()) / 1e6);

    for (const bool unique : {true, false}) {
        std::vector<double> floors;
        std::vector<double> texts;
        std::vector<double> stores;
        for (int round = 0; round < kRounds; ++round) {
            if (!writeBytes(path, table))
                return 1;
            floors.push_back(floorRun(path));
            texts.push_back(textLinesRun(path));
            if (!writeBytes(path, table))
                return 1;
            auto server = std::make_unique<clsDataServer>(TablePathPolicy({dir.path()}));
            stores.push_back(storeRun(*server, path, unique));
            server.reset();
            if (floors.back() < 0 || texts.back() < 0 || stores.back() < 0) {
                std::printf("run failed\n");
                return 1;
            }
        }
        const double f = median(floors);
        const double x = median(texts);
        const double s = median(stores);
        std::printf(
            "%-10s open + change %d + save: %7.1f ms | plain read+write: %5.1f ms, ratio %5.2f (goal <= 3)"
            " | text lines read+write: %5.1f ms, ratio %5.2f\n",
            unique ? "unique" : "non-unique", kChanged, s, f, s / f, x, s / x);
    }
    return 0;
}
