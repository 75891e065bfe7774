// The report list on a report of 1 000 000 rows and 10 columns (the last a
// DATE column in mixed forms, a few values unreadable): time from SetData to
// the first screen laid out and painted (offscreen), time to sort by a text
// column and by the date column (header click until the sort, which runs on a
// worker thread, is in place and the screen painted again), the longest time
// the interface thread was busy while a sort ran, the date sort on the worker
// alone, time to scroll to the last row and paint it, and memory per row
// beyond the rows' own text: the resident size the collection adds minus its
// string bytes, and what the list adds on top of the collection. Prints the
// median and range of a few rounds. Goals: first screen < 100 ms, text sort
// < 2 s, date sort < 3 s, < 200 bytes per row; a scroll "without delay" is
// taken as < 100 ms, and so is a window that "does not freeze".
#include "ListColumns.h"
#include "ListSort.h"
#include "ReportListModel.h"
#include "quorlist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>

using namespace qc;

namespace {

constexpr qsizetype kRows = 1000000;
constexpr int kColumns = 10;
constexpr int kRounds = 5;
constexpr int kDateColumn = kColumns - 1; // view column

// Resident set size in bytes (from /proc/self/statm).
qint64 rss()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

// Row values that sort in no particular order: words from a small generator.
ReportCollectionPtr makeReport(qint64 &textBytes)
{
    auto c = std::make_shared<ReportCollection>();
    c->set(QStringLiteral("NUMBEROFROWS"), QString::number(kRows));
    QString names, widths, formats;
    for (int k = 1; k <= kColumns; ++k) {
        names += kFieldSeparator + QStringLiteral("Column %1").arg(k);
        widths += kFieldSeparator + QStringLiteral("10");
        formats += kFieldSeparator + (k == kColumns ? QStringLiteral("DATE") : QStringLiteral("X"));
    }
    c->set(QStringLiteral("COLUMNLIST"), names);
    c->set(QStringLiteral("DEFAULTWIDTHS"), widths);
    c->set(QStringLiteral("COLUMNFORMAT"), formats);
    c->set(QStringLiteral("KEYLOCATION"), QStringLiteral("0"));
    c->set(QStringLiteral("ICONLOCATION"), QStringLiteral("0"));
    c->reserveRows(kRows);
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    static const char *const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "ze", "qu"};
    static const char *const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    textBytes = 0;
    for (qsizetype r = 0; r < kRows; ++r) {
        QString row;
        row.reserve(kColumns * 9 + 12);
        for (int k = 0; k < kColumns - 1; ++k) {
            row += kFieldSeparator;
            const quint32 v = next();
            for (int s = 0; s < 3; ++s)
                row += QLatin1String(syllables[(v >> (s * 4)) % 10]);
            row += QString::number(v % 100);
        }
        // Dates as hosts write them, in three forms; one in a thousand unreadable.
        const quint32 v = next();
        const int day = 1 + int(v % 28);
        const int month = 1 + int((v >> 5) % 12);
        const int year = 1990 + int((v >> 9) % 40);
        row += kFieldSeparator;
        switch ((v >> 16) % 3) {
        case 0:
            row += QStringLiteral("%1-%2-%3")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(QLatin1String(months[month - 1]))
                       .arg(year);
            break;
        case 1:
            row += QStringLiteral("%1/%2/%3")
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(year);
            break;
        default:
            row += QStringLiteral("%1-%2-%3 %4:%5")
                       .arg(year)
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg((v >> 20) % 24)
                       .arg((v >> 25) % 60, 2, 10, QLatin1Char('0'));
            break;
        }
        if ((v >> 12) % 1000 == 0)
            row += QStringLiteral("?");
        row.squeeze();
        textBytes += row.size() * qint64(sizeof(QChar));
        c->appendRow(row);
    }
    return c;
}

// Clicks a column header and runs the event loop until the sort is in place
// and painted; busiestMs gets the longest stretch the interface thread did
// not come back to its event loop (timer ticks every millisecond).
double sortByClick(quorlist &list, int column, double &busiestMs)
{
    QElapsedTimer t;
    t.start();
    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed());
        gap.restart();
    });
    tick.start(1);
    list.view()->horizontalHeader()->sectionClicked(column);
    longest = std::max(longest, gap.nsecsElapsed());
    gap.restart();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!list.sorting())
            loop.quit();
    });
    check.start(1);
    if (list.sorting())
        loop.exec();
    list.grab();
    longest = std::max(longest, gap.nsecsElapsed());
    busiestMs = double(longest) / 1e6;
    return double(t.nsecsElapsed()) / 1e6;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

void print(const char *what, const QList<double> &ms, double goal)
{
    std::printf("%-34s median %8.1f ms  (%.1f .. %.1f)  goal < %.0f ms\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), goal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const qint64 before = rss();
    qint64 textBytes = 0;
    QElapsedTimer build;
    build.start();
    const ReportCollectionPtr report = makeReport(textBytes);
    const double buildMs = double(build.nsecsElapsed()) / 1e6;
    const qint64 withReport = rss();
    std::printf("report: %lld rows x %d columns built in %.0f ms; row text %.1f MB\n", qint64(kRows),
                kColumns, buildMs, double(textBytes) / 1e6);

    QList<double> firstScreen, setData, layout, paint, sort, dateSort, workerSort, busiest, scroll;
    qint64 listBytes = 0;
    qint64 sortedBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto list = std::make_unique<quorlist>();
        list->resize(1000, 700);
        list->show();
        QCoreApplication::processEvents();
        const qint64 emptyList = rss();

        QElapsedTimer t;
        t.start();
        list->SetData(report);
        const qint64 a = t.nsecsElapsed();
        QCoreApplication::processEvents();
        const qint64 b = t.nsecsElapsed();
        list->grab();
        const qint64 c = t.nsecsElapsed();
        firstScreen << double(c) / 1e6;
        setData << double(a) / 1e6;
        layout << double(b - a) / 1e6;
        paint << double(c - b) / 1e6;
        if (list->GetListCount() != kRows)
            std::printf("round %d: %d rows shown, not %lld\n", round, list->GetListCount(), qint64(kRows));
        if (round == 0)
            listBytes = rss() - emptyList;

        double busy = 0;
        sort << sortByClick(*list, 3, busy);
        busiest << busy;
        if (round == 0) {
            QString tag = QStringLiteral("1");
            list->GetQuorPreference(QStringLiteral("TAGORDER"), tag); // builds the tag order
            sortedBytes = rss() - emptyList;
        }
        t.start();
        list->view()->scrollToBottom();
        list->grab();
        scroll << double(t.nsecsElapsed()) / 1e6;

        const QString top = list->model()->shownValue(0, 3);
        const QString second = list->model()->shownValue(1, 3);
        if (top.compare(second, Qt::CaseInsensitive) > 0)
            std::printf("round %d: not sorted (%s > %s)\n", round, qPrintable(top), qPrintable(second));

        dateSort << sortByClick(*list, kDateColumn, busy);
        busiest << busy;
        // Spot checks: readable dates in order, the unreadable ones last.
        const ReportListModel &m = *list->model();
        for (int r = 1; r < m.rowCount(); r += 997) {
            const auto a = ParseListDate(m.shownValue(r - 1, kDateColumn));
            const auto b = ParseListDate(m.shownValue(r, kDateColumn));
            if ((a && b && *a > *b) || (!a && b)) {
                std::printf("round %d: dates not sorted at row %d\n", round, r);
                break;
            }
        }
        if (ParseListDate(m.shownValue(m.rowCount() - 1, kDateColumn)))
            std::printf("round %d: the last row holds a readable date\n", round);

        t.start();
        const QList<qint32> order = SortedOrder(m.rows(), kColumns, SortType::Date, false);
        workerSort << double(t.nsecsElapsed()) / 1e6;
        if (order.size() != kRows)
            std::printf("round %d: worker sort gave %lld rows\n", round, qint64(order.size()));
    }

    print("SetData to first screen painted", firstScreen, 100);
    std::printf("  of which SetData %.1f ms, layout %.1f ms, paint %.1f ms (medians)\n", median(setData),
                median(layout), median(paint));
    print("sort by a text column, repainted", sort, 2000);
    print("sort by a DATE column, repainted", dateSort, 3000);
    print("  date sort on the worker alone", workerSort, 3000);
    print("  longest interface-thread stall", busiest, 100);
    print("scroll to the last row, repainted", scroll, 100);
    const double collectionPerRow = double(withReport - before - textBytes) / double(kRows);
    const double listPerRow = double(listBytes) / double(kRows);
    const double sortedPerRow = double(sortedBytes) / double(kRows);
    std::printf("memory per row beyond its text: collection %.1f B, list %.1f B (%.1f B once sorted), "
                "together %.1f B  goal < 200 B\n",
                collectionPerRow, listPerRow, sortedPerRow, collectionPerRow + sortedPerRow);
    return 0;
}
