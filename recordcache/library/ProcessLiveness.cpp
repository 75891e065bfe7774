#include "ProcessLiveness.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qccache {

namespace {

// Field 22 of /proc/<pid>/stat, counted after the command name, which may
// itself hold blanks and parentheses; -1 for a process that has ended (a
// zombie waits for its parent but holds nothing any more).
std::int64_t startTimeOf(std::int64_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return -1;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field))
            return -1;
        if (i == 3 && (field == "Z" || field == "X"))
            return -1;
    }
    try {
        return std::stoll(field);
    } catch (...) {
        return -1;
    }
}

std::string hostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

ProcessIdentity currentProcess()
{
    const std::int64_t pid = getpid();
    return {pid, startTimeOf(pid), hostName()};
}

bool isAlive(const ProcessIdentity &process)
{
    if (process.host != hostName())
        return true;
    if (process.pid <= 0 || (kill(pid_t(process.pid), 0) != 0 && errno != EPERM))
        return false;
    const std::int64_t started = startTimeOf(process.pid);
    return started >= 0 && started == process.started;
}

} // namespace qccache
