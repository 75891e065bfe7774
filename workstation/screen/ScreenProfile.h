#pragma once

struct AppState;
class Preferences;
class QWebEngineProfile;

// The browser profile every screen window shares: nothing kept on disk (no
// cache, no history, no cookies), pages decoded as UTF-8 unless they say
// otherwise, the page script in every page and frame, and local files loaded
// by pages only from the program's directories (FileAccessRule).
namespace ScreenProfile {

QWebEngineProfile *instance();
// Pages may load files from the program's directories (work, program and
// images) as they now are; until this is called, no local file but the
// windows' own documents.
void allowFileDirectories(const AppState &app, const Preferences &prefs);

} // namespace ScreenProfile
