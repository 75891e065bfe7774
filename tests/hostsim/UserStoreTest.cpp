/*
 * Tests UserStore's line format and lookup: makeLine builds a stored line for a user and password,
 * fromText loads such lines, and verify checks a password against them.
 */
#include "UserStore.h"

#include <gtest/gtest.h>

using hostsim::UserStore;

TEST(UserStore, VerifiesOnlyTheRightPasswordAndKeepsNoPassword)
{
    const QString line = UserStore::makeLine("Alice", "open sesame", 500);
    EXPECT_FALSE(line.contains("open sesame"));
    // Comment lines and blank lines are skipped.
    const UserStore store = UserStore::fromText("# operators\n\n" + line + "\n");
    EXPECT_TRUE(store.verify("Alice", "open sesame"));
    EXPECT_TRUE(store.verify(" alice ", "open sesame")); // user ids ignore case and blanks
    EXPECT_FALSE(store.verify("Alice", "Open sesame"));
    EXPECT_FALSE(store.verify("Alice", ""));
    EXPECT_FALSE(store.verify("bob", "open sesame"));
}

TEST(UserStore, SaltsEveryLineAndSkipsMalformedOnes)
{
    // Two lines built from the same input differ, so each one carries its own salt.
    EXPECT_NE(UserStore::makeLine("a", "pw", 10), UserStore::makeLine("a", "pw", 10));
    QString error;
    // bob's number field is not numeric and carol's line has three fields instead of four; both
    // are skipped with an error, while dave still loads.
    const UserStore store = UserStore::fromText(
        "bob:notanumber:00:00\ncarol:10:00\n" + UserStore::makeLine("dave", "pw", 10), &error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(store.contains("bob"));
    EXPECT_FALSE(store.contains("carol"));
    EXPECT_TRUE(store.verify("dave", "pw"));
}
