#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

namespace hostsim {

// Fills a screen template: every "{{NAME}}" (NAME made of letters, digits, "@",
// "&", "_", "-") becomes the HTML-escaped value lookup gives, "" for none.
QByteArray renderTemplate(const QByteArray &html, const std::function<QString(const QString &)> &lookup);

} // namespace hostsim
