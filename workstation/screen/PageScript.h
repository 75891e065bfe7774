#pragma once

#include <QString>

// The script put into every screen page and frame. It only reads and writes
// the page: it hands posted forms, finished frames and status texts to the
// bridge object of the top document, and offers the DOM helpers the screen
// window calls with runJavaScript (all under window.__quor).
namespace PageScript {

// qwebchannel.js, for the top document only.
QString channelSource();
// The hook, for every document and frame.
QString hookSource();

// A JavaScript string literal (JSON-quoted) of text.
QString quoted(const QString &text);

} // namespace PageScript
