#pragma once

#include <QString>

namespace zek {

// Error codes of CorvaEncode/CorvaDecode; callers store them as numbers.
enum class CorvaError : int
{
    None = 0,
    CannotOpenInput = 1,
    OutOfMemory = 2,
    ReadIncomplete = 3,
    CannotCreateOutput = 4,
    WriteIncomplete = 5,
};

// Encodes and decodes files, streaming them in pieces. An output is written to
// a temporary file and renamed into place, so a failure never leaves a partial
// output or a damaged earlier file.
class CorvaFile
{
public:
    // outputPath: empty means the input's directory + base name (the file name up
    // to its first ".") + ".B64"; that path is then stored in outputPath.
    static CorvaError encode(const QString &inputPath, QString &outputPath);

    // outputPath: empty means the input's directory + the name stored in the
    // header; that path is then stored in outputPath. A stored name that is not
    // one plain file name ("/", "." or ".." or empty) cannot be created (code 4).
    // An input shorter than the 48-byte header is incomplete (code 3).
    static CorvaError decode(const QString &inputPath, QString &outputPath);

    // The directory part of a path, up to and including its last "/".
    static QString directoryOf(const QString &path);
    // The file name up to its first ".".
    static QString baseNameOf(const QString &path);
};

} // namespace zek
