// Encodes and decodes a 50 MB file with the file encoder and with coreutils
// base64 on the same file, and prints MB/s and the ratio (ours / base64), by
// wall-clock time and by CPU time (user + system; less disturbed by other
// load). Each figure is the best of seven runs, the two sides taking turns,
// file to file, page cache warm; base64's time includes starting it.
//   encoder_bench [megabytes]
#include "encoder/CorvaFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int kRuns = 7;

struct Timing
{
    double ours = 1e9;
    double theirs = 1e9;
    double oursCpu = 1e9; // user + system seconds, less disturbed by other load
    double theirsCpu = 1e9;
};

double ownCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double childrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs both sides in turn so that load from other processes hits both alike;
// keeps the best time of each.
bool timeBoth(const std::function<bool()> &ours, const std::function<bool()> &theirs, Timing &timing)
{
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        double cpu = ownCpuSeconds();
        if (!ours())
            return false;
        timing.ours = std::min(timing.ours, double(timer.nsecsElapsed()) / 1e9);
        timing.oursCpu = std::min(timing.oursCpu, ownCpuSeconds() - cpu);
        timer.restart();
        cpu = childrenCpuSeconds();
        if (!theirs())
            return false;
        timing.theirs = std::min(timing.theirs, double(timer.nsecsElapsed()) / 1e9);
        timing.theirsCpu = std::min(timing.theirsCpu, childrenCpuSeconds() - cpu);
    }
    return true;
}

bool base64(const QStringList &args, const QString &input, const QString &output)
{
    QProcess p;
    p.setStandardInputFile(input);
    p.setStandardOutputFile(output);
    p.start(QStringLiteral("base64"), args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void report(const char *what, double mb, const Timing &t)
{
    std::printf(
        "%-7s corva %8.1f MB/s   base64 %8.1f MB/s   ratio %.2f   (CPU time: %.1f / %.1f MB/s, ratio %.2f)\n",
        what, mb / t.ours, mb / t.theirs, t.theirs / t.ours, mb / t.oursCpu, mb / t.theirsCpu,
        t.theirsCpu / t.oursCpu);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    if (QStandardPaths::findExecutable(QStringLiteral("base64")).isEmpty()) {
        std::fprintf(stderr, "base64 (coreutils) not found\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    {
        QByteArray data(qsizetype(megabytes) * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(4711);
        rng.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return 1;
    }
    const double mb = megabytes * 1024.0 * 1024.0 / 1e6;
    const QString corvaEncoded = dir.filePath(QStringLiteral("source.B64"));
    const QString corvaDecoded = dir.filePath(QStringLiteral("corva.out"));
    const QString b64Encoded = dir.filePath(QStringLiteral("source.b64txt"));
    const QString b64Decoded = dir.filePath(QStringLiteral("b64.out"));

    Timing encoding, decoding;
    const bool ok = timeBoth(
                        [&] {
                            QString out = corvaEncoded;
                            return zek::CorvaFile::encode(source, out) == zek::CorvaError::None;
                        },
                        [&] { return base64({QStringLiteral("-w0")}, source, b64Encoded); }, encoding) &&
                    timeBoth(
                        [&] {
                            QString out = corvaDecoded;
                            return zek::CorvaFile::decode(corvaEncoded, out) == zek::CorvaError::None;
                        },
                        [&] { return base64({QStringLiteral("-d")}, b64Encoded, b64Decoded); }, decoding);
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf("%d MB file, best of %d runs, MB/s of source data (1 MB = 10^6 bytes)\n", megabytes, kRuns);
    report("encode", mb, encoding);
    report("decode", mb, decoding);
    return 0;
}
