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

/* Initialisation files. */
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

#ifdef __cplusplus
}
#endif

#endif
