#pragma once

#include <QString>
#include <QUrl>

// Whether the page at url is one of the program's own, the only pages that may
// raise host commands, use the page bridge and receive host data: a file
// inside the work directory once links are followed. Nothing shown yet (an
// empty address, "about:blank") counts as own: no page is there to ask.
bool isOwnPage(const QUrl &url, const QString &workDir);
