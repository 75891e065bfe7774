/*
 * Calls a named function from a library that LibraryLocator finds, choosing its function pointer
 * type at run time. dispatch folds over 0..kMaxArguments so that only the branch whose N equals
 * count calls callWith. callWith casts the symbol to a function with N char * parameters, followed
 * by the result buffer in modes 1 and 2. m_result is zeroed at the start of every call and read
 * back as the result text.
 */
#include "dyncall/DynamicCaller.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <utility>

namespace zek {

namespace {

Q_LOGGING_CATEGORY(lcDynCall, "zek.dyncall")

template <std::size_t>
using Arg = char *;

template <std::size_t... I>
void callWith(void *symbol, char *const *args, int mode, char *buffer, std::index_sequence<I...>)
{
    switch (mode) {
    case 0:
        reinterpret_cast<void (*)(Arg<I>...)>(symbol)(args[I]...);
        break;
    case 1:
        reinterpret_cast<void (*)(Arg<I>..., char *)>(symbol)(args[I]..., buffer);
        break;
    case 2:
        reinterpret_cast<void (*)(Arg<I>..., char *, int)>(symbol)(args[I]..., buffer,
                                                                   DynamicCaller::kResultSize);
        break;
    default:
        break;
    }
}

// Picks the function type with exactly count text arguments.
template <std::size_t... N>
void dispatch(void *symbol, int count, char *const *args, int mode, char *buffer, std::index_sequence<N...>)
{
    ((count == int(N) ? callWith(symbol, args, mode, buffer, std::make_index_sequence<N>()) : void()), ...);
}

} // namespace

QString DynamicCaller::loadFailure(const QString &dllName, int code, const QString &reason)
{
    m_errorString = reason;
    qCWarning(lcDynCall).noquote() << "cannot load" << dllName << "error" << code << ":" << reason;
    return QLatin1String("DLL load failure on ") + dllName + QLatin1String(" Error Code = ") +
           QString::number(code);
}

QStringList DynamicCaller::splitArguments(const QString &list, int count)
{
    QStringList args;
    // Starts at 1 to skip the leading separator. "|a|b|" with count 3 gives "a", "b", ""; "|a|b"
    // with count 2 gives "a", "" because b has no closing separator.
    qsizetype pos = 1;
    const QChar separator = list.isEmpty() ? QChar() : list.front();
    for (int i = 0; i < count; ++i) {
        const qsizetype end = list.isEmpty() ? -1 : list.indexOf(separator, pos);
        if (end < 0) {
            args.append(QString());
            pos = list.size();
            continue;
        }
        args.append(list.mid(pos, end - pos));
        pos = end + 1;
    }
    return args;
}

QString DynamicCaller::call(const QString &dllName, const QString &functionName, const QString &arguments,
                            int count, int mode)
{
    // Cleared first, so a function that writes nothing yields "" instead of the previous call's
    // text.
    std::memset(m_result, 0, sizeof m_result);
    m_errorString.clear();

    const LibraryLocator::Result found = m_locator.locate(dllName);
    if (found.path.isEmpty())
        return loadFailure(dllName, found.errorCode, found.reason);
    // RTLD_NOW resolves every symbol at load time, so missing dependencies fail here with dlerror
    // text. RTLD_LOCAL keeps this library's symbols from resolving libraries loaded later.
    void *library = dlopen(QFile::encodeName(found.path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        return loadFailure(dllName, ENOEXEC,
                           why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load"));
    }
    void *symbol = dlsym(library, functionName.toUtf8().constData());
    if (!symbol || functionName.isEmpty()) {
        m_errorString = QLatin1String("no function named ") + functionName;
        qCWarning(lcDynCall).noquote() << m_errorString << "in" << found.path;
        dlclose(library);
        return QLatin1String("Function ") + functionName + QLatin1String(" not found in DLL ") + dllName;
    }
    // Checked only after the symbol is found. An invalid count or mode returns "" with
    // errorString() empty.
    if (count < 0 || count > kMaxArguments || mode < 0 || mode > 2)
        return {};

    // texts owns the UTF-8 bytes that args point into, so it must stay alive until dispatch
    // returns.
    QList<QByteArray> texts;
    for (const QString &arg : splitArguments(arguments, count))
        texts.append(arg.toUtf8());
    char *args[kMaxArguments] = {};
    for (int i = 0; i < count; ++i)
        args[i] = texts[i].data(); // each call gets its own writable copy
    dispatch(symbol, count, args, mode, m_result, std::make_index_sequence<kMaxArguments + 1>());

    // A function may fill the buffer to its last byte without a closing zero.
    return QString::fromUtf8(m_result, qsizetype(strnlen(m_result, sizeof m_result)));
}

} // namespace zek
