// C exports of the initialisation-file and registry routines.
#include "zek32.h"

#include "exports/ExportText.h"
#include "ini/Profile.h"
#include "ini/SectionCursor.h"
#include "registry/CvaKeys.h"

#include <cstdlib>
#include <cstring>

namespace {

// A NULL pointer becomes an empty QString, so every routine below sees a NULL name as empty.
QString text(const char *s)
{
    return zek::exportText(s);
}

using zek::replaceText;

// One section walk and one set of registry handles for the whole process, as
// the routines always had: one caller at a time.
zek::SectionCursor &cursor()
{
    // This single static cursor is shared by ReadSection, Get_Current_Entry and NextEntry, so the
    // latter two act on whatever state the last ReadSection call left.
    static zek::SectionCursor c;
    return c;
}

zek::CvaKeys &keys()
{
    // One CvaKeys instance backs every Reg routine, so the same object opens a handle and later
    // queries or closes it.
    static zek::CvaKeys k;
    return k;
}

} // namespace

extern "C" {

void ZekFreeText(char *t)
{
    // Texts handed out come from malloc in replaceBytes, so free is the matching release, and
    // free(NULL) does nothing.
    std::free(t);
}

int GetItem(char **value, const char *file, const char *section, const char *key, int)
{
    const auto v = zek::Profile::getItem(text(file), text(section), text(key));
    // A missing or empty value gives 0 and leaves *value untouched. A NULL out pointer also gives
    // 0 even when the value exists.
    if (!v || !value)
        return 0;
    replaceText(value, *v);
    return 1;
}

int GetIniInfo(char **value, const char *file, const char *section, const char *key)
{
    // This is the same read, with the reserved argument fixed at 0.
    return GetItem(value, file, section, key, 0);
}

// As the platform's profile write: no key deletes the section, no value the key.
int SetItem(const char *file, const char *section, const char *key, const char *value, int)
{
    // A NULL key takes priority over the value, so SetItem(file, section, NULL, "x") deletes the
    // whole section.
    if (!key)
        return zek::Profile::deleteSection(text(file), text(section)) ? 1 : 0;
    if (!value)
        return zek::Profile::deleteEntry(text(file), text(section), text(key)) ? 1 : 0;
    return zek::Profile::setItem(text(file), text(section), text(key), text(value)) ? 1 : 0;
}

int DeleteEntry(const char *file, const char *section, const char *key)
{
    return SetItem(file, section, key, nullptr, 0);
}

int DeleteIniKey(const char *file, const char *section, const char *key)
{
    return DeleteEntry(file, section, key);
}

int DeleteSection(const char *file, const char *section)
{
    return zek::Profile::deleteSection(text(file), text(section)) ? 1 : 0;
}

int DeleteIniSection(const char *file, const char *section)
{
    return DeleteSection(file, section);
}

int ReadSection(const char *file, const char *section)
{
    return cursor().read(text(file), text(section));
}

int ReadIniSection(const char *file, const char *section)
{
    return ReadSection(file, section);
}

int Get_Current_Entry(char **key, char **value)
{
    QString k, v;
    // Both outputs are replaced only when the cursor has an entry; otherwise both keep their old
    // texts.
    if (!cursor().current(&k, &v))
        return 0;
    replaceText(key, k);
    replaceText(value, v);
    return 1;
}

int GetSectionEntry(char **key, char **value)
{
    return Get_Current_Entry(key, value);
}

int NextEntry(void)
{
    return cursor().next() ? 1 : 0;
}

int NextSectionEntry(void)
{
    return NextEntry();
}

ZekKey RegOpenCvaKey(const char *subKey)
{
    return keys().open(text(subKey));
}

long RegCloseCvaKey(ZekKey key)
{
    return keys().close(key);
}

void RegDeleteCvaKey(int reserved, const char *subKey)
{
    keys().deleteKey(reserved, text(subKey));
}

long RegQueryDWORDVal(ZekKey key, const char *subKey, const char *valueName, uint32_t *value)
{
    // The store writes the number only when the read succeeds.
    std::uint32_t scratch = 0;
    // With a NULL value pointer the query still runs, and the number lands in a local that is then
    // discarded.
    return keys().queryDword(key, text(subKey), text(valueName), value ? value : &scratch);
}

char *RegQueryStringVal(ZekKey key, const char *subKey, const char *valueName, char **out)
{
    // The out text is replaced with whatever queryString returns, and the pointer now in *out is
    // also returned for direct use.
    replaceText(out, keys().queryString(key, text(subKey), text(valueName)));
    return out ? *out : nullptr;
}

long RegSetDWORDVal(ZekKey key, const char *subKey, const char *valueName, uint32_t value)
{
    return keys().setDword(key, text(subKey), text(valueName), value);
}

long RegSetStringVal(ZekKey key, const char *subKey, const char *valueName, const char *value)
{
    // A NULL value reaches setString as an empty text, not as a request to delete.
    return keys().setString(key, text(subKey), text(valueName), text(value));
}

long RegDeleteCvaVal(ZekKey key, const char *subKey, const char *valueName)
{
    return keys().deleteValue(key, text(subKey), text(valueName));
}

} // extern "C"
