#pragma once

#include <cstdint>
#include <string>

namespace qccache {

// Who a row of the attached-process table belongs to: a process id is reused,
// so the kernel's start time of the process is kept beside it.
struct ProcessIdentity
{
    std::int64_t pid = 0;
    std::int64_t started = 0;
    std::string host;
};

ProcessIdentity currentProcess();

// True when the process still runs. A process of another host cannot be
// checked and counts as alive.
bool isAlive(const ProcessIdentity &process);

} // namespace qccache
