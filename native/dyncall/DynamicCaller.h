#pragma once

#include "dyncall/LibraryLocator.h"

#include <QString>
#include <QStringList>

namespace zek {

// Calls an exported function of a library by name with 0 to 10 text arguments.
//
// Argument list grammar: the first character is the separator; every argument
// follows it and is closed by the separator:  sep arg1 sep arg2 sep ...
// An argument without a closing separator, and every one after it, is empty.
//
// Modes (arguments are UTF-8 texts, passed as char *):
//   0  f(a1, ..., aN)
//   1  f(a1, ..., aN, char *buffer)            buffer of kResultSize bytes
//   2  f(a1, ..., aN, char *buffer, int size)  size = kResultSize
// The result is the buffer's text up to its first zero byte, or an error text
// when the library cannot be loaded ("DLL load failure on " name
// " Error Code = " errno) or lacks the function. Callers and the host read
// these texts, so they carry nothing more: why a load failed goes to the
// "zek.dyncall" log and to errorString(). A count above 10 or an unknown mode
// calls nothing and gives "". A library stays loaded after a call; one without
// the function is unloaded again.
class DynamicCaller
{
public:
    static constexpr int kResultSize = 1000;
    static constexpr int kMaxArguments = 10;

    explicit DynamicCaller(LibraryLocator locator) : m_locator(std::move(locator)) {}

    QString call(const QString &dllName, const QString &functionName, const QString &arguments, int count,
                 int mode);

    // Why the last call failed to load or find its function; "" after a call
    // that got that far.
    QString errorString() const { return m_errorString; }

    // The first count arguments of an argument list.
    static QStringList splitArguments(const QString &list, int count);

private:
    QString loadFailure(const QString &dllName, int code, const QString &reason);

    LibraryLocator m_locator;
    QString m_errorString;
    char m_result[kResultSize] = {};
};

} // namespace zek
