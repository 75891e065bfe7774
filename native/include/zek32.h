/* Native utility library: plain C exports for programs and scripts that load
 * libZEK32.so by name.
 *
 * Texts are zero-terminated UTF-8. An out text is a `char **`: on success the
 * library frees the old text with ZekFreeText (when not NULL) and stores a new
 * one that the caller later frees with ZekFreeText. On failure it is untouched.
 */
#ifndef ZEK32_H
#define ZEK32_H

#include <stdint.h>

#if defined(ZEK32_BUILDING)
#define ZEK32_API __attribute__((visibility("default")))
#else
#define ZEK32_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t ZekKey; /* registry key handle; 0 is none */

ZEK32_API void ZekFreeText(char *text);

/* Initialisation files, read as the platform's profile routines read them: a
 * value is cut to 199 characters and a section read to 2048 (characters, not
 * bytes); lines starting with ";" are comments; section and key names compare
 * without regard to case, and so does a file name when no file has the exact
 * name (a second file is never made). SetItem with a NULL value deletes the
 * key, with a NULL key the whole section (so does DeleteEntry with a NULL key).
 * Writes answer 0, changing nothing, for a section or key the file cannot hold
 * as given (empty, a line break, "]" in a section, "=" in a key, a key starting
 * with ";" or "[") and for a read-only file. */
ZEK32_API int GetItem(char **value, const char *file, const char *section, const char *key, int reserved);
ZEK32_API int GetIniInfo(char **value, const char *file, const char *section, const char *key);
ZEK32_API int SetItem(const char *file, const char *section, const char *key, const char *value,
                      int reserved);
ZEK32_API int DeleteEntry(const char *file, const char *section, const char *key);
ZEK32_API int DeleteIniKey(const char *file, const char *section, const char *key);
ZEK32_API int DeleteSection(const char *file, const char *section);
ZEK32_API int DeleteIniSection(const char *file, const char *section);
ZEK32_API int ReadSection(const char *file, const char *section);
ZEK32_API int ReadIniSection(const char *file, const char *section);
ZEK32_API int Get_Current_Entry(char **key, char **value);
ZEK32_API int GetSectionEntry(char **key, char **value);
ZEK32_API int NextEntry(void);
ZEK32_API int NextSectionEntry(void);

/* The product's key in the per-user registry store. */
ZEK32_API ZekKey RegOpenCvaKey(const char *subKey);
ZEK32_API long RegCloseCvaKey(ZekKey key);
ZEK32_API void RegDeleteCvaKey(int reserved, const char *subKey);
ZEK32_API long RegQueryDWORDVal(ZekKey key, const char *subKey, const char *valueName, uint32_t *value);
ZEK32_API long RegSetDWORDVal(ZekKey key, const char *subKey, const char *valueName, uint32_t value);
ZEK32_API char *RegQueryStringVal(ZekKey key, const char *subKey, const char *valueName, char **text);
ZEK32_API long RegSetStringVal(ZekKey key, const char *subKey, const char *valueName, const char *value);
ZEK32_API long RegDeleteCvaVal(ZekKey key, const char *subKey, const char *valueName);

/* File encoder: any file to a text-safe file of characters "0" to "o" with a
 * 48-byte header naming the source file, and back. outputPath: NULL or ""
 * means the default (encode: directory + base name + ".B64"; decode: the
 * input's directory + the name in the header), which is then stored there as an
 * out text. Returns 1 on success, else 0 with *errorCode set: 1 input cannot be
 * opened, 2 not enough memory, 3 input not read completely (or shorter than the
 * header), 4 output cannot be created, 5 output not written completely. An
 * output is replaced atomically, never left half written. */
ZEK32_API int CorvaEncode(const char *inputPath, char **outputPath, int32_t reserved, int32_t *errorCode);
ZEK32_API int CorvaDecode(const char *inputPath, char **outputPath, int32_t reserved, int32_t *errorCode);

/* A value kept or handed over by the routines below: a byte array, a text, a
 * number or nothing. Data stay owned by whoever created them. */
typedef enum ZekVariantType
{
    ZEK_VARIANT_EMPTY = 0,
    ZEK_VARIANT_INTEGER = 3,
    ZEK_VARIANT_REAL = 5,
    ZEK_VARIANT_TEXT = 8,
    ZEK_VARIANT_BYTES = 0x2011
} ZekVariantType;

typedef struct ZekVariant
{
    uint16_t type; /* ZekVariantType */
    uint16_t reserved;
    uint32_t size; /* byte count of ZEK_VARIANT_BYTES */
    union {
        const void *data; /* ZEK_VARIANT_BYTES; zero-terminated UTF-8 for ZEK_VARIANT_TEXT */
        int64_t integer;
        double real;
    } value;
} ZekVariant;

/* Calls functionName of the library dllName with count (0..10) texts cut from
 * arguments (first character = separator, each argument closed by it) and,
 * by mode, nothing (0), a 1000-byte result buffer (1), or the buffer and its
 * size 1000 (2). Only a plain file name found in the program directory (the
 * directory of this library) or the directory set with SetDllCallDirectory is
 * loaded. The result text (the buffer up to its first zero, or a load or lookup
 * failure text) is stored in *result and returned. A load failure reads
 * "DLL load failure on <dllName> Error Code = <errno>" and nothing more; why
 * goes to the "zek.dyncall" log. */
ZEK32_API char *calldll32(char **result, const char *dllName, const char *functionName, const char *arguments,
                          int16_t count, int16_t mode);
/* The one further directory libraries may be loaded from (NULL or "" for none). */
ZEK32_API void SetDllCallDirectory(const char *directory);

/* Copies at most size - 1 bytes of a ZEK_VARIANT_BYTES post body into *output
 * (zero bytes after the first zero, then a closing zero) and returns the count.
 * An empty variant gives 0. Any other type gives -1 with the diagnostic
 * "ERRLOG: parsePostData - Unsupported Variant Type = <type>" in *output. */
ZEK32_API int32_t parsePostData(ZekVariant postData, char **output, int32_t size);

/* One process-wide variant slot; only the 16 bytes are copied. */
ZEK32_API void store_variant(ZekVariant value);
ZEK32_API void get_variant(ZekVariant *destination);
ZEK32_API void do_nothing(void);

#ifdef __cplusplus
}
#endif

#endif
