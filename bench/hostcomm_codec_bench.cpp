// Cost of the host protocol on the workstation's side, in CPU time, beside a
// plain memcpy of the same bytes (the floor). Two streams: typical records
// (status, screen and value messages of 40-200 bytes) and 60 kB screen files.
// For each: the codec alone (assemble frames, decode and check fields; also
// behind the simulator's stream splitter, which adds one copy)
// and the library's whole path (hand-over, decode, queue or write the file).
//
//   hostcomm_codec_bench [rounds]
#include "CommLibrary.h"
#include "CpuTime.h"
#include "protocol/FrameCodec.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

using namespace qcproto;

namespace {

// Messages cycle by i % 4 through status, form, Value and menu messages. Only the three
// OutputRecord kinds are counted in *records, so 40000 messages give 30000 records.
QByteArray typicalStream(int messages, int *records)
{
    QByteArray stream;
    *records = 0;
    for (int i = 0; i < messages; ++i) {
        const QByteArray n = QByteArray::number(i);
        switch (i % 4) {
        case 0:
            appendFrames(stream,
                         Message::make(MessageType::OutputRecord,
                                       {"|OBJECTTYPE|ZFHSTATUS|SESSIONID|QS1A2B3C4D|APPLETDATA|Work item " +
                                        n + " saved.|"}));
            ++*records;
            break;
        case 1:
            appendFrames(
                stream, Message::make(MessageType::OutputRecord,
                                      {"|OBJECTTYPE|ZFHFORM|APPLETID|ZFHHTML|SESSIONID|QS1A2B3C4D|APPLETDATA|"
                                       "QS1A2B3C4D_workitem\xC2\x81SESSION\xC2\x81"
                                       "FRAMESET:WORK\xC2\x81\xC2\x81" +
                                       n + "|"}));
            ++*records;
            break;
        case 2:
            appendFrames(stream, Message::make(MessageType::Value, {"ZCXOPER", "demo" + n}));
            break;
        default:
            appendFrames(stream,
                         Message::make(MessageType::OutputRecord,
                                       {"|OBJECTTYPE|GACEDATA|APPLETID|MENU|SESSIONID|QS1A2B3C4D|APPLETDATA|"
                                        "MENU:FILE;Open;Save;Close;Print;Exit;" +
                                        n + "|"}));
            ++*records;
            break;
        }
    }
    return stream;
}

QByteArray screenStream(int screens)
{
    QByteArray html;
    // The loop overshoots 60 kB and the truncate cuts the body to exactly 61440 bytes.
    while (html.size() < 60 * 1024)
        html +=
            "<tr><td><input type=\"text\" name=\"FIELD\" value=\"some value\"></td><td>caption</td></tr>\n";
    html.truncate(60 * 1024);
    QByteArray stream;
    for (int i = 0; i < screens; ++i)
        appendFrames(stream, Message::make(MessageType::File, {"QS1A2B3C4D_screen.htm", html}));
    return stream;
}

// The codec alone, as the library runs it: frames taken where they lie (the
// workstation has cut them), assembled, fields decoded and checked.
int decodeAll(const QByteArray &stream)
{
    MessageAssembler assembler;
    const char *p = stream.constData();
    const char *end = p + stream.size();
    int messages = 0;
    // Each frame starts with its total length as a 16-bit little-endian value that includes the
    // header: bytes 0x10 0x01 mean 272. The loop stops when fewer than kHeaderSize bytes remain.
    while (end - p >= kHeaderSize) {
        const int length = quint8(p[0]) | (quint8(p[1]) << 8);
        MessageView m;
        QString error;
        // Only Complete counts, so a message spread over several frames is counted once, on its
        // last frame.
        if (assembler.add(QByteArrayView(p, length), m, error) == MessageAssembler::Status::Complete)
            ++messages;
        p += length;
    }
    return messages;
}

// The simulator's side: the same behind a splitter that buffers a socket's bytes.
int splitAndDecodeAll(const QByteArray &stream)
{
    // Appending the whole stream to the splitter is the extra copy. next() yields frames until it
    // returns anything other than Frame.
    FrameSplitter splitter;
    MessageAssembler assembler;
    splitter.append(stream);
    QByteArrayView frame;
    int messages = 0;
    while (splitter.next(frame) == FrameSplitter::Result::Frame) {
        MessageView m;
        QString error;
        if (assembler.add(frame, m, error) == MessageAssembler::Status::Complete)
            ++messages;
    }
    return messages;
}

// The library path from the workstation's hand-over to the queue.
void handOver(qccomm::CommLibrary &library, const QString &task, const QByteArray &stream)
{
    const char *p = stream.constData();
    const char *end = p + stream.size();
    // Uses the same length prefix as decodeAll, and hands each frame to the library as a Frame
    // event for the task.
    while (end - p >= 2) {
        const int length = quint8(p[0]) | (quint8(p[1]) << 8);
        library.hookNotify(task, qccomm::CommLibrary::Frame, p, length);
        p += length;
    }
}

void report(const char *name, double seconds, double floorSeconds, qsizetype bytes, int units,
            const char *unit)
{
    // The rate is units / seconds and MB/s is bytes / seconds / 1e6. For example, 3 ms for 6000000
    // bytes is 2000 MB/s, and against a 0.5 ms memcpy that is 6.0x.
    std::printf("%-34s %9.3f ms  %10.0f %s/s CPU  %8.1f MB/s  %6.1fx memcpy\n", name, seconds * 1e3,
                units / seconds, unit, double(bytes) / seconds / 1e6, seconds / floorSeconds);
}

} // namespace

int main(int argc, char *argv[])
{
    // A rounds argument of zero, a negative number or a non-number is clamped to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("work"));
    qccomm::CommLibrary library;
    qccomm::CommLibrary::Callbacks callbacks;
    // Sends from the library are discarded and reported as 0.
    callbacks.send = [](const QString &, const QByteArray &) { return 0; };
    library.init(root.path(), root.filePath(QStringLiteral("work")), callbacks);
    // The task name returned here is used for every later hand-over and read.
    const QString task =
        QString::fromUtf8(library.getData(QStringLiteral("$SYSTEM"), QStringLiteral("NEWUSERTASK:B")));
    // The task is told it is connected and is handed a Welcome message before any timed stream.
    library.hookNotify(task, qccomm::CommLibrary::Connected, nullptr, 0);
    handOver(library, task, encodeFrames(Message::make(MessageType::Welcome, {"1", "BENCH"})));

    int records = 0;
    const QByteArray typical = typicalStream(40000, &records);
    const QByteArray screens = screenStream(200);
    // The sink is sized to the larger stream so the memcpy floor fits either one.
    std::vector<char> sink(size_t(std::max(typical.size(), screens.size())));

    std::printf("rounds %d, best round shown; floor = memcpy of the same bytes\n\n", rounds);
    for (const auto &[name, stream, messages] :
         {std::tuple{"typical records", &typical, 40000}, std::tuple{"60 kB screen files", &screens, 200}}) {
        const double floorTime = best(rounds, [&] {
            std::memcpy(sink.data(), stream->constData(), size_t(stream->size()));
            // The empty asm takes the sink's address and clobbers memory, so the memcpy cannot be
            // removed as unused.
            asm volatile("" : : "r"(sink.data()) : "memory");
        });
        std::printf("%s: %lld bytes, %d messages; memcpy %.3f ms\n", name,
                    static_cast<long long>(stream->size()), messages, floorTime * 1e3);
        int decoded = 0;
        // The decoded count from the last round becomes the message count in the report.
        const double codec = best(rounds, [&] { decoded = decodeAll(*stream); });
        report("  codec (frames -> messages)", codec, floorTime, stream->size(), decoded, "msg");
        const double split = best(rounds, [&] { decoded = splitAndDecodeAll(*stream); });
        report("  codec behind a stream splitter", split, floorTime, stream->size(), decoded, "msg");
        // The stream is identified by its address, which selects the label and unit below.
        const bool files = stream == &screens;
        const double path = best(rounds, [&] {
            handOver(library, task, *stream);
            // Each round includes reading everything the library queued for the task, until
            // getData returns empty.
            while (!library.getData(task, QString()).isEmpty()) {
            }
        });
        report(files ? "  library (decode, write file)" : "  library (decode, queue, hand out)", path,
               floorTime, stream->size(), files ? messages : records, files ? "file" : "rec");
        std::printf("\n");
    }
    return 0;
}
