/*
 * Streams files through CorvaCodec in chunks of 65536 groups. It reads with QFile and writes
 * through QSaveFile, so the output appears only when commit succeeds. Each direction first opens
 * the input and allocates the chunk buffers, then picks the output path, then loops over chunks
 * and commits. Any failure returns a CorvaError and leaves the output uncommitted. Decoding holds
 * back the last two bytes of each chunk, so padding, which only the very end can carry, is removed
 * once the final chunk is known.
 */
#include "encoder/CorvaFile.h"

#include "encoder/CorvaCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <new>

namespace zek {

namespace {

// Files are streamed in pieces of this many groups: small enough to stay in
// the cache, large enough that system calls do not matter.
constexpr qsizetype kChunkGroups = 1 << 16;

// The stored name comes from the encoded file's header, so names containing '/', dot names, empty
// names and names with a NUL are refused.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString fileNameOf(const QString &path)
{
    // With no '/', lastIndexOf gives -1 and mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool readExactly(QFile &file, char *to, qsizetype length)
{
    // QFile::read may return fewer bytes than asked, so this loops. Both 0 (end of file) and -1
    // (error) fail, which catches a file that shrank after its size was taken.
    while (length > 0) {
        const qint64 n = file.read(to, length);
        if (n <= 0)
            return false;
        to += n;
        length -= n;
    }
    return true;
}

bool writeAll(QSaveFile &file, const char *from, qsizetype length)
{
    // A zero-length write is skipped and counts as success; any short write counts as failure.
    return length == 0 || file.write(from, length) == length;
}

// Buffers for one chunk; allocation failure is error code 2.
struct ChunkBuffers
{
    QByteArray plain;
    QByteArray encoded;

    bool allocate()
    {
        try {
            // The buffers hold one chunk of groups in each form, 196608 plain bytes and 262144
            // characters, and are reused for every chunk.
            plain = QByteArray(3 * kChunkGroups, Qt::Uninitialized);
            encoded = QByteArray(4 * kChunkGroups, Qt::Uninitialized);
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
};

// Opens the input (code 1) and takes the piece buffers (code 2).
CorvaError openInput(QFile &file, ChunkBuffers &buffers)
{
    // An empty name or a directory is reported as code 1 without an open attempt. The buffers are
    // allocated only after the file is open.
    if (file.fileName().isEmpty() || QFileInfo(file.fileName()).isDir() ||
        !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return CorvaError::CannotOpenInput;
    return buffers.allocate() ? CorvaError::None : CorvaError::OutOfMemory;
}

CorvaError finish(QSaveFile &output)
{
    return output.commit() ? CorvaError::None : CorvaError::WriteIncomplete;
}

} // namespace

QString CorvaFile::directoryOf(const QString &path)
{
    // The trailing '/' is kept, so appending a file name yields a path. Without any '/' the result
    // is empty and the name stays relative to the current directory.
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CorvaFile::baseNameOf(const QString &path)
{
    const QString name = fileNameOf(path);
    // This splits at the first dot, not the last: "a.tar.gz" gives "a", and ".profile" gives an
    // empty base name.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

CorvaError CorvaFile::encode(const QString &inputPath, QString &outputPath)
{
    QFile input(inputPath);
    ChunkBuffers buffers;
    if (const CorvaError e = openInput(input, buffers); e != CorvaError::None)
        return e;
    const QString target = outputPath.isEmpty()
                               ? directoryOf(inputPath) + baseNameOf(inputPath) + QLatin1String(".B64")
                               : outputPath;
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CorvaError::CannotCreateOutput;
    const QByteArray header = CorvaCodec::header(fileNameOf(inputPath));
    if (!writeAll(output, header.constData(), header.size()))
        return CorvaError::WriteIncomplete;

    // Exactly the size measured at open is read. A file that shrinks fails with code 3, and bytes
    // appended later are not encoded.
    qint64 left = input.size();
    while (left > 0) {
        // The buffer size is a multiple of 3, so every chunk but the last splits into whole groups
        // only.
        const qsizetype take = qsizetype(std::min<qint64>(left, buffers.plain.size()));
        if (!readExactly(input, buffers.plain.data(), take))
            return CorvaError::ReadIncomplete;
        left -= take;
        const qsizetype whole = take / 3;
        CorvaCodec::encodeGroups(buffers.plain.constData(), whole, buffers.encoded.data());
        qsizetype produced = 4 * whole;
        if (3 * whole < take) { // only the last chunk can end in a partial group
            CorvaCodec::encodeLastGroup(QByteArrayView(buffers.plain).sliced(3 * whole, take - 3 * whole),
                                        buffers.encoded.data() + produced);
            produced += 4;
        }
        if (!writeAll(output, buffers.encoded.constData(), produced))
            return CorvaError::WriteIncomplete;
    }
    if (const CorvaError e = finish(output); e != CorvaError::None)
        return e;
    // outputPath is changed only on success, so a failure leaves the caller's value as given.
    outputPath = target;
    return CorvaError::None;
}

CorvaError CorvaFile::decode(const QString &inputPath, QString &outputPath)
{
    QFile input(inputPath);
    ChunkBuffers buffers;
    if (const CorvaError e = openInput(input, buffers); e != CorvaError::None)
        return e;
    const qint64 length = input.size();
    QByteArray header(CorvaCodec::kHeaderSize, Qt::Uninitialized);
    // The header is read even when outputPath is given, to check the length and to move past it.
    if (length < CorvaCodec::kHeaderSize || !readExactly(input, header.data(), header.size()))
        return CorvaError::ReadIncomplete;
    QString target = outputPath;
    if (target.isEmpty()) {
        const QString stored = CorvaCodec::storedName(header);
        if (!isPlainFileName(stored))
            return CorvaError::CannotCreateOutput;
        // The name lands in the input's directory, because isPlainFileName has already excluded
        // '/' and dot names.
        target = directoryOf(inputPath) + stored;
    }
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CorvaError::CannotCreateOutput;

    // The last two decoded bytes wait until the end, where padding is dropped.
    QByteArray held;
    qint64 groupsLeft = (length - CorvaCodec::kHeaderSize) / 4; // a trailing partial group is ignored
    while (groupsLeft > 0) {
        const qsizetype groups = qsizetype(std::min<qint64>(groupsLeft, kChunkGroups));
        if (!readExactly(input, buffers.encoded.data(), 4 * groups))
            return CorvaError::ReadIncomplete;
        groupsLeft -= groups;
        CorvaCodec::decodeGroups(buffers.encoded.constData(), groups, buffers.plain.data());
        const qsizetype produced = 3 * groups;
        // Each chunk writes the two bytes held from the previous chunk, then all but its own last
        // two. Two full chunks write 0 + 196606 and then 2 + 196606 bytes, leaving 2 held; every
        // chunk has at least 3 bytes.
        if (!writeAll(output, held.constData(), held.size()) ||
            !writeAll(output, buffers.plain.constData(), produced - 2))
            return CorvaError::WriteIncomplete;
        held = buffers.plain.sliced(produced - 2, 2);
    }
    // Only here are trailing '=' bytes known to end the data, so up to two are dropped. With no
    // groups at all, held is empty and nothing is written.
    held.chop(CorvaCodec::paddingAtEnd(held));
    if (!writeAll(output, held.constData(), held.size()))
        return CorvaError::WriteIncomplete;
    if (const CorvaError e = finish(output); e != CorvaError::None)
        return e;
    outputPath = target;
    return CorvaError::None;
}

} // namespace zek
