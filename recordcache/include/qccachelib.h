/* Record cache library: the routines of libqccache.so. A cache file holds text
 * records keyed by text labels and is shared by several processes at once.
 * Layout and locking: docs/record-cache.md.
 *
 * Every routine but ExternalNow takes the file handle and the process slot by
 * reference; InitBigFile and OpenBigFile fill them. Texts are UTF-8. Routines
 * that fill a caller's buffer never write more than the size named beside them
 * (NUL included) and answer QCCACHE_OUT_OF_STORAGE when the text does not fit;
 * the *Alloc routines hand over a text of any length that the caller frees with
 * QcCacheFreeText.
 *
 * A handle may be used from one thread at a time; different handles (in one
 * process or in several) may be used at once.
 */
#ifndef QCCACHELIB_H
#define QCCACHELIB_H

#include <stdint.h>

#if defined(QCCACHE_BUILDING)
#define QCCACHE_API __attribute__((visibility("default")))
#else
#define QCCACHE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. */
#define QCCACHE_OK 0
#define QCCACHE_CANNOT_ACCESS 1  /* not a cache file, newer layout, read-only, busy */
#define QCCACHE_NOT_FOUND 2      /* also: wrong parameter, no more labels */
#define QCCACHE_IO_ERROR 3       /* disk problem, damaged or truncated file */
#define QCCACHE_OUT_OF_STORAGE 4 /* disk full, text too long for its buffer */
#define QCCACHE_OUT_OF_MEMORY 5
#define QCCACHE_INTERNAL_ERROR 6
#define QCCACHE_JOB_LIST_FULL 7

/* Buffer sizes the fixed-buffer routines write into, NUL included. */
#define QCCACHE_LABEL_BUFFER 50
#define QCCACHE_TIMESTAMP_BUFFER 20
#define QCCACHE_MEMO_BUFFER 33

/* Creates the file when it does not exist (an existing cache is kept, never
 * emptied) and attaches the calling process. */
QCCACHE_API int16_t InitBigFile(int32_t *handle, int32_t *slot, const char *name);
/* Attaches the calling process to an existing cache file. */
QCCACHE_API int16_t OpenBigFile(int32_t *handle, int32_t *slot, const char *name);
/* Commits a held lock, detaches and closes. */
QCCACHE_API int16_t CloseBigFile(int32_t *handle, int32_t *slot);

/* Size in bytes of the longest record; -1 on failure. */
QCCACHE_API int32_t GetMaxRecordSize(int32_t *handle, int32_t *slot);
QCCACHE_API int32_t GetNumberOfRecords(int32_t *handle, int32_t *slot);
/* Free pages as a percentage of the file's pages. */
QCCACHE_API int16_t FragmentationPercentage(int32_t *handle, int32_t *slot);

QCCACHE_API int16_t RecordExists(int32_t *handle, int32_t *slot, const char *label);
/* buffer holds the maximum record size this handle was last told (by open or
 * GetMaxRecordSize); NUL-terminated when there is room. */
QCCACHE_API int16_t ReadBigFile(int32_t *handle, int32_t *slot, char *buffer, const char *label);
/* The whole record, *length bytes plus a NUL, in a text freed by QcCacheFreeText. */
QCCACHE_API int16_t ReadBigFileAlloc(int32_t *handle, int32_t *slot, const char *label, char **record,
                                     int32_t *length);
/* record holds length bytes (NULs allowed); fails with 2 when the label exists. */
QCCACHE_API int16_t AddBigFile(int32_t *handle, int32_t *slot, const char *record, const char *label,
                               int32_t length, int16_t descriptor);
/* As AddBigFile on an existing label; fails with 2 when it does not exist. */
QCCACHE_API int16_t ReplaceBigFile(int32_t *handle, int32_t *slot, const char *record, const char *label,
                                   int32_t length, int16_t descriptor);
QCCACHE_API int16_t DeleteProc(int32_t *handle, int32_t *slot, const char *label);

/* Label enumeration in byte order; stays valid while other processes change
 * the file. 2 when no label follows. */
QCCACHE_API int16_t ResetLabelProc(int32_t *handle, int32_t *slot);
QCCACHE_API int16_t GetNextLabelProc(int32_t *handle, int32_t *slot, char *buffer /* QCCACHE_LABEL_BUFFER */);
QCCACHE_API int16_t GetNextLabelAlloc(int32_t *handle, int32_t *slot, char **label, int32_t *length);

/* Exclusive access for a sequence of changes: one write transaction, committed
 * by the unlock. A process that dies holding it loses its uncommitted changes
 * and the lock with them. 1 when another process holds it past the busy time. */
QCCACHE_API int16_t ExternalLockFile(int32_t *handle, int32_t *slot);
QCCACHE_API int16_t ExternalUnlockFile(int32_t *handle, int32_t *slot);
/* Live processes attached to the file; -1 on failure. */
QCCACHE_API int32_t ExternalUsersAttached(int32_t *handle, int32_t *slot);
/* Non-zero when labels were added or deleted since this handle last asked. */
QCCACHE_API int16_t ExternalLabelsChanged(int32_t *handle, int32_t *slot);
QCCACHE_API int16_t ExternalTouch(int32_t *handle, int32_t *slot, const char *label);

/* Seconds since 2000-01-01 00:00 UTC. */
QCCACHE_API int32_t ExternalNow(void);
/* Time stamp, descriptor and writer's memo of the record this handle last read. */
QCCACHE_API int32_t GetTimeStamp(int32_t *handle, int32_t *slot);
QCCACHE_API int16_t GetTimeStampString(int32_t *handle, int32_t *slot,
                                       char *buffer /* QCCACHE_TIMESTAMP_BUFFER */);
QCCACHE_API int16_t GetLatestDescriptor(int32_t *handle, int32_t *slot);
QCCACHE_API int16_t GetLastMemo(int32_t *handle, int32_t *slot, char *buffer /* QCCACHE_MEMO_BUFFER */);
/* This process's memo (cut to 32 bytes), stored with the records it writes. */
QCCACHE_API int16_t SetMyMemo(int32_t *handle, int32_t *slot, const char *memo);

QCCACHE_API void QcCacheFreeText(char *text);

#ifdef __cplusplus
}
#endif

#endif
