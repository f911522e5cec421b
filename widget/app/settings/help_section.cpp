/*
 * Builds a column of flat link buttons whose addresses all derive from the updater's product site.
 * Each address is made on first request, kept in a function-local static and handed out by
 * reference. A click goes through open, which passes only https addresses on to the URL opener.
 * The footer takes its host from the same root as the links, so text and links name one site.
 */
#include "widget/app/settings/help_section.h"

#include "platform/updater/updater.h"
#include "widget/app/main/symbol_label.h"
#include "widget/app/main/url_opener.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(helpLinks, "widget.app.help")

QUrl siteRoot() {
    // Only scheme, host and port are carried over, so a site given with port 8443 and path "/app"
    // yields the same host and port with an empty path. A site without a port reports -1, which
    // setPort takes as "none".
    const QUrl site = Updater::productSite();
    QUrl root;
    root.setScheme(site.scheme());
    root.setHost(site.host());
    root.setPort(site.port());
    return root;
}

QUrl sitePage(const QString& path) {
    QUrl page = siteRoot();
    page.setPath(path);
    return page;
}

struct Link {
    const char* title;
    const char* symbol;
    // A function rather than a QUrl, so the table can be constexpr and an address is built only
    // when asked for.
    const QUrl& (*address)();
    const char* identifier;
};

}  // namespace

const QUrl& HelpSection::supportAddress() {
    static const QUrl address = siteRoot();
    return address;
}

const QUrl& HelpSection::termsAddress() {
    static const QUrl address = sitePage(QStringLiteral("/terms/"));
    return address;
}

const QUrl& HelpSection::privacyAddress() {
    static const QUrl address = sitePage(QStringLiteral("/privacy/"));
    return address;
}

QString HelpSection::footer() {
    return QCoreApplication::translate("Localizable", "Guides to the Gallery, the editor and %1 widgets, at %2.")
        .arg(QCoreApplication::translate("Localizable", "desktop"), supportAddress().host());
}

void HelpSection::open(const QUrl& address) {
    // An empty address has an empty scheme, so it is logged and dropped here as well.
    if (address.scheme() != QLatin1String("https")) {
        qCWarning(helpLinks) << "not opened, not an https address:" << address.toString();
        return;
    }
    openURL(address);
}

HelpSection::HelpSection(QWidget* parent) : QGroupBox(QCoreApplication::translate("Localizable", "Help"), parent) {
    setObjectName(QStringLiteral("settings.help"));
    auto* column = new QVBoxLayout(this);
    static constexpr Link links[] = {
        {"Guides & Support", "questionmark.circle", &HelpSection::supportAddress, "account.support"},
        {"Terms of Use", "doc.text", &HelpSection::termsAddress, "account.terms"},
        {"Privacy Policy", "hand.raised", &HelpSection::privacyAddress, "account.privacy"},
    };
    for (const Link& link : links) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(link.identifier));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        applySymbolLabel(*button, link.title, QString::fromLatin1(link.symbol));
        // Read back from the button, so it must come after applySymbolLabel.
        button->setAccessibleName(button->text());
        const QUrl& address = link.address();
        button->setToolTip(address.toString());
        // The captured reference outlives the loop because each address function returns a static;
        // one that returned a shorter-lived object would leave the click handler dangling.
        connect(button, &QPushButton::clicked, this, [&address] { open(address); });
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    auto* footerLabel = new QLabel(footer(), this);
    footerLabel->setObjectName(QStringLiteral("settings.help.footer"));
    footerLabel->setWordWrap(true);
    QPalette palette = footerLabel->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    footerLabel->setPalette(palette);
    column->addWidget(footerLabel);
}
