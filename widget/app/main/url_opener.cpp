/*
 * Sends addresses to one replaceable opener, falling back to the desktop while none is set; a new
 * opener affects later calls.
 */
#include "widget/app/main/url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

URLOpener& installedOpener() {
    static URLOpener opener;
    return opener;
}

}  // namespace

void openURL(const QUrl& url) {
    if (const URLOpener& opener = installedOpener()) {
        opener(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

void setURLOpener(URLOpener opener) { installedOpener() = std::move(opener); }
