#pragma once

#include "DemoFlow.h"

#include <QByteArray>
#include <optional>

namespace hostsim {

// Reads flow.json of a demo folder.
//
//   {
//     "application": {"name": text, "major": text, "minor": text},
//     "signOn": {"screen": name, "mode": "screen" | "request", "next": name,
//                "failedStatus": text},
//     "unknownActionStatus": text with "%1",
//     "globalActions": {CODE: target, ...},
//     "reports": {"folder": dir, "rowsPerChunk": n, "commands": [COMMAND, ...]},
//     "tools": {"menuFile": file, "toolbarName": text, "toolbar": definition,
//               "buttonFile": file},
//     "cueCards": {NAME: {FIELD: value}},
//     "screens": {
//       name: {"file": html, "status": text, "fill": {FIELD: value},
//              "actions": {CODE: target}, "cueCard": NAME,
//              "frameset": {"name": text, "file": html, "frames": {FRAME: html}}}
//     }
//   }
//   target := screen name | "@STOP" | {"next": name | "@STOP", "status": text,
//                                       "applet": ProgID, "appletFile": file,
//                                       "cueCard": NAME}
// A cue card's fields are the values the workstation reads for it (TEXT,
// TITLE, FIXED, MINIMIZED, LEFT, RIGHT, TOP, BOTTOM); the host sends each as
// the value "NAME.FIELD", then the record "CUECARD" NAME "SHOW". A screen's
// card comes with the screen; a fixed one is closed ("CLOSE") by the next
// screen without it. A target with a cue card and no next screen only shows
// the card.
// An applet named with a target is handed a copy of the demo file (a display
// object "GVBOBJECT=" + ProgID) before the next screen.
// Every target and the sign-on screens must name a screen of the file.
// "reports" (optional) is where external tasks' report requests are answered
// from (a folder below the demo folder, default "reports"), how many rows a
// chunk holds (default 100) and which "OFFSTACK:" commands are report
// requests (default GQUA, LIST, GDOO); see DemoReports.h.
// "tools" (optional): after sign-on the host sends the menu file and announces
// it ("GACEDATA" "MENUFILE:"), sets TOOLBARNAME, TOOLBAR and BUTTONS (the button
// file, sent too) and announces them ("GACEDATA" "CHANGE"). Files are plain
// names in the demo folder.
class DemoFlowReader
{
public:
    static std::optional<DemoFlow> readFolder(const QString &folder, QString *error);
    static std::optional<DemoFlow> read(const QByteArray &json, const QString &folder, QString *error);
};

} // namespace hostsim
