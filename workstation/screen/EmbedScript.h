#pragma once

#include <QString>

// The script that finds the program's controls a host page embeds
// (<object type="application/x-quorcorva-CLASS"> with <param> children), keeps
// the screen window told where they stand as the page scrolls and reflows, and
// carries the controls' events and field fills into the page (under
// window.__quorEmbed). Runs in every document and frame after the hook.
namespace EmbedScript {

QString source();

// The page call that raises a control's event on its element: a DOM event of
// that name with the arguments as detail, and the page function
// "<element id>_<event>" when the page has one.
QString raiseEventCall(const QString &embedId, const QString &event, const QString &argumentsJson);
// Sets every form element of the control's document whose name or id is a key of
// valuesJson (a JSON object) to its value.
QString fillFieldsCall(const QString &embedId, const QString &valuesJson);
// Hands report data to the page applet of that name: its setReportData(args...).
QString setAppletReportCall(const QString &appletName, const QString &argumentsJson);
// Clicks the element of that name in the first form of the control's document.
QString clickElementCall(const QString &embedId, const QString &name);

} // namespace EmbedScript
