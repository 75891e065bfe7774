// Feeds bytes from the host, as the workstation would cut them into frames,
// into the library: frame checks, multi-frame assembly, message checks, file
// names, the record queue, and the record parser on what comes out.
#include "CommLibrary.h"
#include "protocol/FrameCodec.h"
#include "protocol/OutputRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

struct Fixture
{
    QTemporaryDir root;
    qccomm::CommLibrary library;
    QString work;

    Fixture()
    {
        QDir(root.path()).mkdir(QStringLiteral("work"));
        work = root.filePath(QStringLiteral("work"));
        qccomm::CommLibrary::Callbacks callbacks;
        callbacks.send = [](const QString &, const QByteArray &) { return 0; };
        callbacks.signOn = [] {};
        callbacks.windowEnd = [](const QString &, int) {};
        if (!library.init(root.path(), work, callbacks))
            std::abort();
    }
};

void deliver(qccomm::CommLibrary &library, const QString &task, const QByteArray &stream)
{
    qcproto::FrameSplitter splitter;
    splitter.append(stream);
    QByteArray frame;
    while (splitter.next(frame) == qcproto::FrameSplitter::Result::Frame)
        library.hookNotify(task, qccomm::CommLibrary::Frame, frame.constData(), int(frame.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture;
    qccomm::CommLibrary &library = fixture.library;
    const QString task =
        QString::fromUtf8(library.getData(QStringLiteral("$SYSTEM"), QStringLiteral("NEWUSERTASK:F")));
    library.hookNotify(task, qccomm::CommLibrary::Connected, nullptr, 0);
    // Greeted first, so the input reaches every message handler.
    deliver(library, task,
            qcproto::encodeFrames(qcproto::Message::make(qcproto::MessageType::Welcome, {"1", "FUZZ"})));
    deliver(library, task, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The raw hand-over too, frame lengths unchecked by a splitter.
    library.hookNotify(task, qccomm::CommLibrary::Frame, reinterpret_cast<const char *>(data), int(size));
    for (QByteArray record = library.getData(task, QString()); !record.isEmpty();
         record = library.getData(task, QString()))
        (void)qcproto::OutputRecord::parse(QString::fromUtf8(record));
    library.gext(QStringLiteral("$SYSTEM"), QStringLiteral("CLOSEUSERTASK:") + task, false);
    return 0;
}
