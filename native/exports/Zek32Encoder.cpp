// C exports of the file encoder.
#include "zek32.h"

#include "encoder/CorvaFile.h"
#include "exports/ExportText.h"

namespace {

using Operation = zek::CorvaError (*)(const QString &, QString &);

// The caller's current *outputPath is the requested path; only when it was NULL or empty is the
// chosen default written back. The error code is stored on success too, as 0.
int run(Operation operation, const char *inputPath, char **outputPath, int32_t *errorCode)
{
    const QString given = outputPath ? zek::exportText(*outputPath) : QString();
    QString output = given;
    const zek::CorvaError error = operation(zek::exportText(inputPath), output);
    if (errorCode)
        *errorCode = static_cast<int32_t>(error);
    if (error != zek::CorvaError::None)
        return 0;
    // A path the caller gave is not rewritten, so their text stays exactly as passed.
    if (given.isEmpty())
        zek::replaceText(outputPath, output);
    return 1;
}

} // namespace

extern "C" {

int CorvaEncode(const char *inputPath, char **outputPath, int32_t, int32_t *errorCode)
{
    return run(&zek::CorvaFile::encode, inputPath, outputPath, errorCode);
}

int CorvaDecode(const char *inputPath, char **outputPath, int32_t, int32_t *errorCode)
{
    return run(&zek::CorvaFile::decode, inputPath, outputPath, errorCode);
}

} // extern "C"
