// The C routines of libqccache.so. Handles index a table of attached files; a
// handle and slot that do not belong together are a wrong parameter (2).
#include "qccachelib.h"

#include "CacheFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

using qccache::CacheFile;

// Held only while the table is read or changed; the CacheFile calls themselves run after find has
// released it.
std::mutex g_filesMutex;
// Entry i belongs to handle i + 1. A closed file leaves a null entry that openFile reuses, so live
// handles never move and the table never shrinks.
std::vector<std::unique_ptr<CacheFile>> g_files;

// Gives the attached file only when both pointers are present, the handle lies in 1..size, the
// entry is occupied and its slot matches; for example, handle 3 with a two-entry table, or handle
// 1 with another process's slot, gives null.
CacheFile *find(const int32_t *handle, const int32_t *slot)
{
    if (!handle || !slot)
        return nullptr;
    std::lock_guard guard(g_filesMutex);
    if (*handle < 1 || std::size_t(*handle) > g_files.size())
        return nullptr;
    CacheFile *file = g_files[std::size_t(*handle - 1)].get();
    return file && file->slot() == *slot ? file : nullptr;
}

// On success writes slot and handle. On failure it returns CacheFile::open's status and leaves the
// handle unwritten; null arguments count as a wrong parameter.
int16_t openFile(int32_t *handle, int32_t *slot, const char *name, bool create)
{
    if (!handle || !slot || !name)
        return QCCACHE_NOT_FOUND;
    std::unique_ptr<CacheFile> file;
    // The file is opened before the mutex is taken, so a slow open does not hold up calls on other
    // handles.
    if (int16_t status = CacheFile::open(name, create, file))
        return status;
    *slot = file->slot();
    std::lock_guard guard(g_filesMutex);
    // The first free entry is reused; with handles 1 and 3 live and 2 closed, the next open gets
    // handle 2.
    auto freeEntry = std::find(g_files.begin(), g_files.end(), nullptr);
    if (freeEntry == g_files.end())
        freeEntry = g_files.insert(g_files.end(), nullptr);
    *freeEntry = std::move(file);
    *handle = int32_t(freeEntry - g_files.begin() + 1);
    return QCCACHE_OK;
}

// Copies text and a NUL into a buffer of size bytes; 4 when it does not fit.
int16_t copyOut(const std::string &text, char *buffer, std::size_t size)
{
    if (!buffer)
        return QCCACHE_NOT_FOUND;
    // The size counts the NUL: a 10-character text needs 11 bytes. A text that does not fit leaves
    // the buffer untouched.
    if (text.size() + 1 > size)
        return QCCACHE_OUT_OF_STORAGE;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return QCCACHE_OK;
}

// The caller owns the malloc'd copy and releases it with QcCacheFreeText; the length excludes the
// NUL.
int16_t allocOut(const std::string &text, char **out, int32_t *length)
{
    // The cap keeps both size + 1 and the int32 length in range.
    if (text.size() > std::size_t(INT32_MAX - 1))
        return QCCACHE_OUT_OF_STORAGE;
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (!copy)
        return QCCACHE_OUT_OF_MEMORY;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    *out = copy;
    *length = int32_t(text.size());
    return QCCACHE_OK;
}

// Null and empty labels are both rejected as a wrong parameter.
bool validLabel(const char *label)
{
    return label && *label;
}

} // namespace

extern "C" {

// Creates the file when it is missing; OpenBigFile only opens an existing one.
QCCACHE_API int16_t InitBigFile(int32_t *handle, int32_t *slot, const char *name)
{
    return openFile(handle, slot, name, true);
}

QCCACHE_API int16_t OpenBigFile(int32_t *handle, int32_t *slot, const char *name)
{
    return openFile(handle, slot, name, false);
}

// The table entry is freed only after close succeeds, so a failed close returns its status and
// leaves the handle usable.
QCCACHE_API int16_t CloseBigFile(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    if (!file)
        return QCCACHE_NOT_FOUND;
    if (int16_t status = file->close())
        return status;
    std::lock_guard guard(g_filesMutex);
    g_files[std::size_t(*handle - 1)].reset();
    return QCCACHE_OK;
}

// -1 marks an unknown handle or slot.
QCCACHE_API int32_t GetMaxRecordSize(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->maxRecordSize() : -1;
}

QCCACHE_API int32_t GetNumberOfRecords(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->recordCount() : -1;
}

// An unknown handle gives 0, the same as no fragmentation.
QCCACHE_API int16_t FragmentationPercentage(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->fragmentation() : 0;
}

QCCACHE_API int16_t RecordExists(int32_t *handle, int32_t *slot, const char *label)
{
    CacheFile *file = find(handle, slot);
    if (!file || !validLabel(label))
        return QCCACHE_NOT_FOUND;
    return file->exists(label);
}

QCCACHE_API int16_t ReadBigFile(int32_t *handle, int32_t *slot, char *buffer, const char *label)
{
    CacheFile *file = find(handle, slot);
    if (!file || !buffer || !validLabel(label))
        return QCCACHE_NOT_FOUND;
    std::string record;
    if (int16_t status = file->read(label, record))
        return status;
    // The caller's buffer is taken to hold toldMaxRecordSize bytes, with a negative value counting
    // as none. A larger record gives out-of-storage and leaves the buffer untouched.
    const std::size_t room = std::size_t(std::max(file->toldMaxRecordSize(), 0));
    if (record.size() > room)
        return QCCACHE_OUT_OF_STORAGE;
    std::memcpy(buffer, record.data(), record.size());
    // A record that fills the room exactly gets no NUL. With room 100, a 100-byte record is
    // unterminated, while a 99-byte one gets its NUL at index 99.
    if (record.size() < room)
        buffer[record.size()] = '\0';
    return QCCACHE_OK;
}

QCCACHE_API int16_t ReadBigFileAlloc(int32_t *handle, int32_t *slot, const char *label, char **record,
                                     int32_t *length)
{
    CacheFile *file = find(handle, slot);
    if (!file || !record || !length || !validLabel(label))
        return QCCACHE_NOT_FOUND;
    std::string text;
    // Only this variant maps an allocation failure while reading to out-of-memory.
    try {
        if (int16_t status = file->read(label, text))
            return status;
    } catch (const std::bad_alloc &) {
        return QCCACHE_OUT_OF_MEMORY;
    }
    return allocOut(text, record, length);
}

QCCACHE_API int16_t AddBigFile(int32_t *handle, int32_t *slot, const char *record, const char *label,
                               int32_t length, int16_t descriptor)
{
    CacheFile *file = find(handle, slot);
    // A null record is accepted only with length 0, and is then viewed as empty; negative lengths
    // are rejected.
    if (!file || !validLabel(label) || length < 0 || (!record && length > 0))
        return QCCACHE_NOT_FOUND;
    // The given length bounds the record, so embedded NULs are stored as they are.
    return file->add(label, std::string_view(record ? record : "", std::size_t(length)), descriptor);
}

QCCACHE_API int16_t ReplaceBigFile(int32_t *handle, int32_t *slot, const char *record, const char *label,
                                   int32_t length, int16_t descriptor)
{
    CacheFile *file = find(handle, slot);
    if (!file || !validLabel(label) || length < 0 || (!record && length > 0))
        return QCCACHE_NOT_FOUND;
    return file->replace(label, std::string_view(record ? record : "", std::size_t(length)), descriptor);
}

QCCACHE_API int16_t DeleteProc(int32_t *handle, int32_t *slot, const char *label)
{
    CacheFile *file = find(handle, slot);
    if (!file || !validLabel(label))
        return QCCACHE_NOT_FOUND;
    return file->remove(label);
}

QCCACHE_API int16_t ResetLabelProc(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    if (!file)
        return QCCACHE_NOT_FOUND;
    file->resetLabels();
    return QCCACHE_OK;
}

QCCACHE_API int16_t GetNextLabelProc(int32_t *handle, int32_t *slot, char *buffer)
{
    CacheFile *file = find(handle, slot);
    if (!file || !buffer)
        return QCCACHE_NOT_FOUND;
    std::string label;
    if (int16_t status = file->peekNextLabel(label))
        return status;
    // The cursor advances only after the copy succeeds, so a label too long for the fixed buffer
    // gives out-of-storage and is offered again on the next call.
    if (int16_t status = copyOut(label, buffer, QCCACHE_LABEL_BUFFER))
        return status;
    file->advanceLabels(label);
    return QCCACHE_OK;
}

QCCACHE_API int16_t GetNextLabelAlloc(int32_t *handle, int32_t *slot, char **label, int32_t *length)
{
    CacheFile *file = find(handle, slot);
    if (!file || !label || !length)
        return QCCACHE_NOT_FOUND;
    std::string text;
    if (int16_t status = file->peekNextLabel(text))
        return status;
    // A failed allocation leaves the cursor where it was, so the label can be asked for again.
    if (int16_t status = allocOut(text, label, length))
        return status;
    file->advanceLabels(text);
    return QCCACHE_OK;
}

QCCACHE_API int16_t ExternalLockFile(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->lock() : QCCACHE_NOT_FOUND;
}

QCCACHE_API int16_t ExternalUnlockFile(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->unlock() : QCCACHE_NOT_FOUND;
}

// -1 marks an unknown handle or slot.
QCCACHE_API int32_t ExternalUsersAttached(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->usersAttached() : -1;
}

// An unknown handle gives 0, the same as no change.
QCCACHE_API int16_t ExternalLabelsChanged(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->labelsChanged() : 0;
}

QCCACHE_API int16_t ExternalTouch(int32_t *handle, int32_t *slot, const char *label)
{
    CacheFile *file = find(handle, slot);
    if (!file || !validLabel(label))
        return QCCACHE_NOT_FOUND;
    return file->touch(label);
}

// Needs no attached file.
QCCACHE_API int32_t ExternalNow(void)
{
    return CacheFile::now();
}

// An unknown handle gives 0, the same as no time stamp.
QCCACHE_API int32_t GetTimeStamp(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->lastTimeStamp() : 0;
}

QCCACHE_API int16_t GetTimeStampString(int32_t *handle, int32_t *slot, char *buffer)
{
    CacheFile *file = find(handle, slot);
    if (!file || !buffer)
        return QCCACHE_NOT_FOUND;
    std::string text;
    // A zero stamp yields an empty string rather than a date from the stamp's epoch.
    if (file->lastTimeStamp() != 0) {
        // Converts from the library's 2000-based seconds to Unix time before formatting in UTC.
        const std::time_t when = CacheFile::toUnixTime(file->lastTimeStamp());
        std::tm parts{};
        gmtime_r(&when, &parts);
        char formatted[QCCACHE_TIMESTAMP_BUFFER] = {};
        std::strftime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", &parts);
        text = formatted;
    }
    return copyOut(text, buffer, QCCACHE_TIMESTAMP_BUFFER);
}

QCCACHE_API int16_t GetLatestDescriptor(int32_t *handle, int32_t *slot)
{
    CacheFile *file = find(handle, slot);
    return file ? file->lastDescriptor() : 0;
}

QCCACHE_API int16_t GetLastMemo(int32_t *handle, int32_t *slot, char *buffer)
{
    CacheFile *file = find(handle, slot);
    if (!file || !buffer)
        return QCCACHE_NOT_FOUND;
    // A memo longer than the fixed buffer gives out-of-storage.
    return copyOut(file->lastMemo(), buffer, QCCACHE_MEMO_BUFFER);
}

QCCACHE_API int16_t SetMyMemo(int32_t *handle, int32_t *slot, const char *memo)
{
    CacheFile *file = find(handle, slot);
    if (!file || !memo)
        return QCCACHE_NOT_FOUND;
    return file->setMemo(memo);
}

QCCACHE_API void QcCacheFreeText(char *text)
{
    // Releases texts from the Alloc routines; a null pointer is a no-op under std::free.
    std::free(text);
}

} // extern "C"
