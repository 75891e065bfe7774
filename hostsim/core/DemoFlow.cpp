/*
 * Looks up screens by name and resolves action codes, trying the screen's own table before the
 * global one.
 */
#include "DemoFlow.h"

namespace hostsim {

const DemoScreen *DemoFlow::screen(const QString &name) const
{
    const auto it = screens.constFind(name);
    // The pointer points into screens and stays valid only while that map is unchanged.
    return it == screens.constEnd() ? nullptr : &*it;
}

std::optional<DemoAction> DemoFlow::action(const QString &screenName, const QString &code) const
{
    // Codes are trimmed and upper-cased, so " entr " finds "ENTR". Screen names must match
    // exactly, and an unknown screen falls back to the global actions.
    const QString key = code.trimmed().toUpper();
    if (const DemoScreen *s = screen(screenName)) {
        if (const auto it = s->actions.constFind(key); it != s->actions.constEnd())
            return *it;
    }
    if (const auto it = globalActions.constFind(key); it != globalActions.constEnd())
        return *it;
    return std::nullopt;
}

} // namespace hostsim
