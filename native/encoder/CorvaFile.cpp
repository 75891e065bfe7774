#include "encoder/CorvaFile.h"

#include "encoder/CorvaCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <new>

namespace zek {

namespace {

CorvaError readWhole(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return CorvaError::CannotOpenInput;
    const qint64 length = file.size();
    try {
        bytes = QByteArray(length, Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        return CorvaError::OutOfMemory;
    }
    qint64 done = 0;
    while (done < length) {
        const qint64 n = file.read(bytes.data() + done, length - done);
        if (n <= 0)
            return CorvaError::ReadIncomplete;
        done += n;
    }
    return CorvaError::None;
}

CorvaError writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly))
        return CorvaError::CannotCreateOutput;
    if (file.write(bytes) != bytes.size() || !file.commit())
        return CorvaError::WriteIncomplete;
    return CorvaError::None;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString CorvaFile::directoryOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString CorvaFile::baseNameOf(const QString &path)
{
    const QString name = fileNameOf(path);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

CorvaError CorvaFile::encode(const QString &inputPath, QString &outputPath)
{
    QByteArray data;
    if (const CorvaError e = readWhole(inputPath, data); e != CorvaError::None)
        return e;
    QByteArray encoded;
    try {
        encoded = CorvaCodec::encode(data, fileNameOf(inputPath));
    } catch (const std::bad_alloc &) {
        return CorvaError::OutOfMemory;
    }
    data = QByteArray();
    const QString target = outputPath.isEmpty()
                               ? directoryOf(inputPath) + baseNameOf(inputPath) + QLatin1String(".B64")
                               : outputPath;
    if (const CorvaError e = writeWhole(target, encoded); e != CorvaError::None)
        return e;
    outputPath = target;
    return CorvaError::None;
}

CorvaError CorvaFile::decode(const QString &inputPath, QString &outputPath)
{
    QByteArray encoded;
    if (const CorvaError e = readWhole(inputPath, encoded); e != CorvaError::None)
        return e;
    if (encoded.size() < CorvaCodec::kHeaderSize)
        return CorvaError::ReadIncomplete;
    QString target = outputPath;
    if (target.isEmpty()) {
        const QString stored = CorvaCodec::storedName(encoded);
        if (!isPlainFileName(stored))
            return CorvaError::CannotCreateOutput;
        target = directoryOf(inputPath) + stored;
    }
    QByteArray data;
    try {
        data = CorvaCodec::decode(encoded);
    } catch (const std::bad_alloc &) {
        return CorvaError::OutOfMemory;
    }
    encoded = QByteArray();
    if (const CorvaError e = writeWhole(target, data); e != CorvaError::None)
        return e;
    outputPath = target;
    return CorvaError::None;
}

} // namespace zek
