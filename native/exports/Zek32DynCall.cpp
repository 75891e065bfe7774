// C exports of the dynamic call, the post-data copy and the variant slot.
#include "zek32.h"

#include "dyncall/DynamicCaller.h"
#include "dyncall/PostDataCopy.h"
#include "exports/ExportText.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace {

// libZEK32.so lives in the program directory.
QString programDirectory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&do_nothing), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// One result buffer and one variant slot for the whole process, as callers of
// these routines expect: one caller at a time.
zek::DynamicCaller &caller()
{
    static zek::DynamicCaller c{zek::LibraryLocator({programDirectory()})};
    return c;
}

ZekVariant &variantSlot()
{
    static ZekVariant slot{};
    return slot;
}

} // namespace

extern "C" {

char *calldll32(char **result, const char *dllName, const char *functionName, const char *arguments,
                int16_t count, int16_t mode)
{
    const QString text = caller().call(zek::exportText(dllName), zek::exportText(functionName),
                                       zek::exportText(arguments), count, mode);
    zek::replaceText(result, text);
    return result ? *result : nullptr;
}

void SetDllCallDirectory(const char *directory)
{
    QStringList directories{programDirectory()};
    if (directory && *directory)
        directories.append(zek::exportText(directory));
    caller() = zek::DynamicCaller(zek::LibraryLocator(directories));
}

int32_t parsePostData(ZekVariant postData, char **output, int32_t size)
{
    zek::PostDataCopy copy;
    if (postData.type == ZEK_VARIANT_BYTES)
        copy = zek::copyPostBytes(QByteArrayView(static_cast<const char *>(postData.value.data),
                                                 postData.value.data ? postData.size : 0),
                                  std::max<int32_t>(size, 0)); // a buffer without room takes nothing
    else if (postData.type != ZEK_VARIANT_EMPTY)
        copy = zek::unsupportedPostData(postData.type);
    zek::replaceBytes(output, copy.data);
    return copy.unsupported ? -1 : int32_t(copy.count);
}

void store_variant(ZekVariant value)
{
    variantSlot() = value;
}

void get_variant(ZekVariant *destination)
{
    if (destination)
        *destination = variantSlot();
}

void do_nothing(void) {}

} // extern "C"
