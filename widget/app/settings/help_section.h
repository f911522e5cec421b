// "Help" on the settings window: links to the guides and support, the terms of use and the
// privacy policy on the product web site, and a footer that names the site.
#pragma once

#include <QGroupBox>
#include <QUrl>

class HelpSection final : public QGroupBox {
    Q_OBJECT

public:
    explicit HelpSection(QWidget* parent = nullptr);

    // The site's root (scheme and host, no path), its "/terms/" and "/privacy/" pages, from the
    // build's site address; made once.
    static const QUrl& supportAddress();
    static const QUrl& termsAddress();
    static const QUrl& privacyAddress();
    // "Guides to the Gallery, the editor and desktop widgets, at <host>."
    static QString footer();
    // Opens the address through the URL opener; anything but https is not opened.
    static void open(const QUrl& address);
};
