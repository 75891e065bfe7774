#pragma once

class QWebEngineProfile;

// The browser profile every screen window shares: nothing kept on disk (no
// cache, no history, no cookies), pages decoded as UTF-8 unless they say
// otherwise, and the page script in every page and frame.
namespace ScreenProfile {

QWebEngineProfile *instance();

} // namespace ScreenProfile
