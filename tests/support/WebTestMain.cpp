// Test main for tests that run the web engine: Chromium's caches go to a
// temporary home, and the GL contexts are shared as the engine needs. Tests
// run as root in CI, where Chromium refuses its sandbox; the test environment
// turns it off there (ctest hands over only the first entry of the tests'
// environment list), never the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "WebEngineEnvironment.h"

// Under AddressSanitizer: the web engine library itself frees some objects with
// a size other than the one they were made with (inside Chromium, not here).
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0:detect_leaks=0";
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qctest::prepareWebEngineProcess(home.path());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
