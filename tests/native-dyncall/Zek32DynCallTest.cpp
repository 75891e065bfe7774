// The C exports as a program that loads libZEK32.so sees them.
#include "zek32.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies the returned text, frees it through ZekFreeText and resets the pointer for the next call;
// a null pointer reads as "".
std::string take(char *&text)
{
    std::string s = text ? text : "";
    ZekFreeText(text);
    text = nullptr;
    return s;
}

} // namespace

TEST(Zek32DynCallTest, Calldll32UsesTheProgramDirectory)
{
    char *result = nullptr;
    // calldll32 returns the result text and also stores it in *result, which take then frees.
    EXPECT_STREQ(calldll32(&result, "libqccalltarget.so", "call_join2", "|a|b|", 2, 2), "[2]a,b#1000");
    EXPECT_EQ(take(result), "[2]a,b#1000");
    // A relative path with "../" is refused with code 13, like the other names with path parts.
    calldll32(&result, "../libqccalltarget.so", "call_join0", "", 0, 2);
    EXPECT_EQ(take(result), "DLL load failure on ../libqccalltarget.so Error Code = 13");
}

TEST(Zek32DynCallTest, SetDllCallDirectoryAddsOneDirectory)
{
    QTemporaryDir extra;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QC_PROGRAM_DIR "/libqccalltarget.so"),
                            extra.filePath(QStringLiteral("libprovider.so"))));
    char *result = nullptr;
    calldll32(&result, "libprovider.so", "call_fill1", "|u|", 1, 1);
    // The copy is not in the program directory, so it is not found until its directory is added.
    EXPECT_EQ(take(result), "DLL load failure on libprovider.so Error Code = 2");

    SetDllCallDirectory(extra.path().toUtf8().constData());
    calldll32(&result, "libprovider.so", "call_fill1", "|u|", 1, 1);
    EXPECT_EQ(take(result), "[1]u");

    // Passing null removes the added directory again.
    SetDllCallDirectory(nullptr);
    calldll32(&result, "libprovider.so", "call_fill1", "|u|", 1, 1);
    EXPECT_EQ(take(result), "DLL load failure on libprovider.so Error Code = 2");
}

TEST(Zek32DynCallTest, ParsePostData)
{
    const char body[] = "A=1&B=2";
    ZekVariant bytes{};
    bytes.type = ZEK_VARIANT_BYTES;
    bytes.size = sizeof body - 1;
    bytes.value.data = body;
    char *out = nullptr;
    // A limit of 4 copies 3 bytes, and the return value is that count.
    EXPECT_EQ(parsePostData(bytes, &out, 4), 3);
    EXPECT_EQ(take(out), "A=1");
    // A limit of 0 copies nothing but still hands back an empty text to free.
    EXPECT_EQ(parsePostData(bytes, &out, 0), 0);
    EXPECT_EQ(take(out), "");

    ZekVariant number{};
    number.type = ZEK_VARIANT_INTEGER;
    // An integer variant returns -1 with an error text naming type 3. A zeroed variant counts as
    // empty and returns 0.
    EXPECT_EQ(parsePostData(number, &out, 1000), -1);
    EXPECT_EQ(take(out), "ERRLOG: parsePostData - Unsupported Variant Type = 3");

    const ZekVariant empty{};
    EXPECT_EQ(parsePostData(empty, &out, 1000), 0);
    EXPECT_EQ(take(out), "");
}

TEST(Zek32DynCallTest, VariantSlotKeepsTheSixteenBytes)
{
    // ZekVariant must stay 16 bytes. store_variant and get_variant must round-trip all of them
    // byte for byte; do_nothing is only called.
    static_assert(sizeof(ZekVariant) == 16);
    ZekVariant stored{};
    stored.type = ZEK_VARIANT_TEXT;
    stored.value.data = "kept";
    store_variant(stored);
    ZekVariant read{};
    get_variant(&read);
    EXPECT_EQ(std::memcmp(&read, &stored, sizeof read), 0);
    do_nothing();
}
