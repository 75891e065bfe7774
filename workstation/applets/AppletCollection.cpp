/*
 * Keeps the name map and the ordered key list in step; storing first takes out any applet under
 * the name, ignoring case.
 */
#include "AppletCollection.h"

void AppletCollection::store(const qc::Component &applet, const QString &name)
{
    take(name);
    theApplets.insert(name.toUpper(), applet);
    theAppletKeys.append(name);
}

qc::Component AppletCollection::take(const QString &name)
{
    theAppletKeys.removeIf(
        [&name](const QString &key) { return key.compare(name, Qt::CaseInsensitive) == 0; });
    return theApplets.take(name.toUpper());
}
