// The one way screens open an outside address: the desktop's handler for it by default; tests
// and other hosts put their own opener in its place.
#pragma once

#include <functional>

class QUrl;

using URLOpener = std::function<void(const QUrl& url)>;

// Opens the address with the installed opener.
void openURL(const QUrl& url);
// Replaces the opener; an empty one brings back the desktop's.
void setURLOpener(URLOpener opener);
