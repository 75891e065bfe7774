#pragma once

#include <QStringList>
#include <optional>

namespace hostsim {

// Misbehaviour for reliability tests.
struct FaultConfig
{
    enum class Corruption
    {
        None,
        BadLength,
        Garbage
    };

    bool refuse = false;                       // stop listening: connections are refused
    bool silent = false;                       // accept and read, never send
    int closeAfterFrames = -1;                 // close a connection after sending that many frames
    int delayMs = 0;                           // hold every frame that long
    Corruption corruptNext = Corruption::None; // the next frame sent, once

    // Command-line form: "refuse", "silent", "close-after=N", "delay=MS",
    // "bad-length", "garbage"; several separated by ",".
    static std::optional<FaultConfig> parse(const QString &spec, QString *error);
};

} // namespace hostsim
