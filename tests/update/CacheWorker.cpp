// A second process for the shared-cache tests. It answers on stdout and waits
// for the test's word on stdin between steps.
//   CacheWorker work <file> <name> <own> <shared>: adds <own> records of its
//     own and replaces <shared> shared labels in turn; "attached", then on
//     "go" works and says "done", then closes on "quit".
//   CacheWorker lock <file>: locks the file, adds "held", says "locked" and
//     waits to be killed.
//   CacheWorker load <file>: loads the file as a user who may only read it
//     (run as root, it becomes "nobody" first) and says the error code.
#include "cache/qccache.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void say(const char *word)
{
    std::cout << word << std::endl;
}

bool waitFor(const std::string &word)
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == word)
            return true;
    }
    return false;
}

int fail(qc::qccache &cache, const QString &what)
{
    std::cerr << what.toStdString() << ": " << cache.ErrorMessage().toStdString() << std::endl;
    return 1;
}

int work(const QString &file, const QString &name, int own, int shared)
{
    qc::qccache cache;
    cache.LoadOrInit(file);
    if (cache.Error())
        return fail(cache, "open");
    say("attached");
    if (!waitFor("go"))
        return 1;
    for (int i = 0; i < own; ++i) {
        const QString label = name + QLatin1Char('-') + QString::number(i);
        cache.Add(QStringLiteral("record of ") + label, label);
        if (cache.Error())
            return fail(cache, label);
        const QString sharedLabel = QStringLiteral("shared-") + QString::number(i % shared);
        cache.AddOrUpdate(name + QStringLiteral(" wrote ") + QString::number(i), sharedLabel);
        if (cache.Error())
            return fail(cache, sharedLabel);
    }
    say("done");
    if (!waitFor("quit"))
        return 1;
    cache.CloseFile();
    return cache.Error() ? fail(cache, "close") : 0;
}

int lock(const QString &file)
{
    qc::qccache cache;
    cache.Load(file);
    cache.LockFile();
    cache.Add(QStringLiteral("never committed"), QStringLiteral("held"));
    if (cache.Error())
        return fail(cache, "lock");
    say("locked");
    waitFor("never sent");
    return 0;
}

int loadAsReader(const QString &file)
{
    constexpr uid_t nobody = 65534;
    if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
        return 1;
    qc::qccache cache;
    cache.Load(file);
    std::cout << cache.errorCode() << (cache.isOpen() ? " open" : " closed") << std::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "work" && argc == 6)
        return work(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::stoi(argv[4]),
                    std::stoi(argv[5]));
    if (mode == "lock" && argc == 3)
        return lock(QString::fromLocal8Bit(argv[2]));
    if (mode == "load" && argc == 3)
        return loadAsReader(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr,
                 "usage: CacheWorker work <file> <name> <own> <shared> | lock <file> | load <file>\n");
    return 2;
}
