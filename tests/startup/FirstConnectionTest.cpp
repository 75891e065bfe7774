/*
 * Checks how FirstConnection::choose picks the first connection from the command line, the loaded
 * preferences and the embedded flag. Each case writes a fresh Corva.ini into a temporary program
 * directory and loads it into a new Preferences object. It then compares the chosen kind and name
 * with the row's expectation.
 */
#include "startup/FirstConnection.h"
#include "config/Preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FirstConnectionTest, CommandLineThenPreferencesThenNothing)
{
    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    // The file always begins with the [QuorCORVA] heading, so a case's keys land in that section.
    // The Preferences object is built only after the file is closed, so LoadPreferences reads the
    // complete text.
    auto prefsWith = [&](const QByteArray &section) {
        QFile f(programDir + QStringLiteral("Corva.ini"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("[QuorCORVA]\n" + section);
        f.close();
        auto p = std::make_unique<Preferences>(programDir);
        p->LoadPreferences();
        return p;
    };
    using K = FirstConnection::Kind;
    struct Case
    {
        const char *line;
        bool embedded;
        QByteArray prefs;
        K kind;
        const char *name;
    } cases[] = {
        {"PROD", false, "AutoConnect=TEST\n", K::Partner, "PROD"},
        {"PROD@MOBILE@x", false, "", K::Partner, "PROD@MOBILE"},
        {"a@b", false, "", K::Partner, "a"},
        {"", false, "AutoConnect=TEST\n", K::Partner, "TEST"},
        {"", false, "AutoConnect=POOL1\nAutoToPool=1\n", K::Pool, "POOL1"},
        {"", false, "AutoConnect=NONE\nAutoToPool=1\n", K::None, ""},
        {"", false, "", K::None, ""}, // the key's default is "NONE"
        {"Embed", true, "AutoConnect=TEST\n", K::None, ""},
    };
    // The rows show the order of choice. A command line wins over AutoConnect. Without one,
    // AutoToPool=1 turns the preferred name into a pool, and NONE gives no connection. An embedded
    // run gets none even when AutoConnect names one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto prefs = prefsWith(c.prefs);
        const FirstConnection f = FirstConnection::choose(QString::fromLatin1(c.line), c.embedded, *prefs);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.name, QString::fromLatin1(c.name));
    }
}

} // namespace
