// A stand-in font service on one HTTPS loopback server with two catalog families, and pages
// that use them, for the tests of saving, keeping and cleaning the store.
#pragma once

#include "tests/support/loopback_server.h"
#include "tests/widget/render/font_store_support.h"
#include "widget/fonts/font_requests.h"
#include "widget/fonts/page_fonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <memory>

// server must stay declared ahead of service, whose initialiser asks it for its addresses. The
// routes live on the server, so a test can change them after a cache has been built from
// settings().
class FontFamiliesService {
public:
    FontFamiliesService() : server(std::make_unique<LoopbackServer>(LoopbackServer::Scheme::https)) {
        for (const QString& name : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
            GoogleFontFamily family;
            family.family = name;
            family.variants = {QStringLiteral("regular")};
            family.licenseURL = server->url(QStringLiteral("/licenses/") + name);
            server->setRoute(QStringLiteral("/licenses/") + name, {200, "Licence"});
            // The catalogue entry has to be added before serveFamily runs, which finds its route
            // through key, and key resolves the name against families.
            families.append(family);
            serveFamily(name, {name.toLower()});
        }
    }

    // Passes on the catalogue and the addresses as they stand at the call. The language is fixed,
    // so the subsets a save needs depend on the page's text and not on the machine's locale.
    GoogleFontCacheSettings settings() const {
        GoogleFontCacheSettings s;
        s.service = service;
        s.ssl = LoopbackServer::clientConfiguration();
        s.isMetered = [] { return false; };
        s.families = families;
        s.preferredLanguages = QStringList{QStringLiteral("en-GB")};
        return s;
    }

    // The font key of a family's plain use.
    QString key(const QString& family) const {
        // One family in the document gives one key, so the first is the one wanted. A failed
        // resolve marks the test as failed and gives an empty string.
        const auto resolved = GoogleFontHTML::resolve(document({family}), families, service);
        EXPECT_TRUE(resolved.has_value());
        return resolved && !resolved->isEmpty() ? resolved->firstKey() : QString();
    }
    // Cuts the server's address off the front of the key. What remains begins with /css2 and is
    // the form in which the server records a request.
    QString target(const QString& family) const { return key(family).mid(server->address().size()); }

    // The family's CSS: one face per file name; names starting "cyr" cover Cyrillic only.
    void serveFamily(const QString& family, const QStringList& fileNames) {
        QString css;
        for (const QString& name : fileNames) {
            const QString path = QStringLiteral("/s/") + name + QStringLiteral(".woff2");
            // The name is the seed, so files of different names differ in content.
            server->setRoute(path, {200, fontBytes(name.toUtf8())});
            // For example, cyrillic gets U+0400-045F, while latin and alpha get U+0000-00FF.
            const QString range = name.startsWith(QStringLiteral("cyr")) ? QStringLiteral("U+0400-045F")
                                                                          : QStringLiteral("U+0000-00FF");
            // The file address uses the host localhost, like the second address in service. The
            // arg call with three values fills all places in one pass, so a percent sign inside an
            // address is not taken for a place marker.
            css += QStringLiteral("@font-face {\n  font-family: '%1';\n  src: url(%2) format('woff2');\n  unicode-range: %3;\n}\n")
                       .arg(family, server->url(path, QStringLiteral("localhost")), range);
        }
        server->setRoute(target(family), {200, css.toUtf8()});
    }
    void holdFamily(const QString& family) {
        // The status is 200, but the CSS names no usable font file, so a save that waited for it
        // fails even after the release.
        LoopbackServer::Route route = {200, QByteArray("@font-face{src:url(x)}")};
        route.held = true;
        server->setRoute(target(family), route);
    }

    // Waits for the held request of the family to arrive.
    bool waitForRequest(const QString& family) const {
        // Counts all requests so far, so it waits only for a family that has not been asked for
        // before.
        return waitUntil([&] { return cssRequests(family) > 0; });
    }

    // The server is checked first because a test may have reset it, and target needs it.
    int cssRequests(const QString& family) const { return server ? server->requestCount(target(family)) : 0; }
    int requestCount() const { return server ? int(server->requests().size()) : 0; }

    static QJsonObject document(const QStringList& familyNames, const QString& text = QStringLiteral("Hello")) {
        QJsonArray layers;
        for (const QString& name : familyNames)
            layers.append(QJsonObject{{QStringLiteral("text"), text},
                                      {QStringLiteral("style"),
                                       QJsonObject{{QStringLiteral("googleFont"), QJsonObject{{QStringLiteral("family"), name}}}}}});
        return QJsonObject{{QStringLiteral("layers"), layers}};
    }

    // A compiled page: the document as editor data, an optional font block, a runtime script.
    static QString page(const QJsonObject& document, const QMap<QString, QString>& block = {}) {
        const QString html = QStringLiteral("<html><body>") + QString::fromLatin1(GoogleFontHTML::editorDataOpening) +
                             QString::fromLatin1(QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64()) +
                             QStringLiteral("</script>") + QString::fromLatin1(GoogleFontHTML::runtimeOpening) +
                             QStringLiteral("run()</script></body></html>");
        // The default block is empty, which gives a page that offers a save nothing of its own to
        // reuse.
        return GoogleFontHTML::withFontBlock(block, html);
    }

    std::unique_ptr<LoopbackServer> server;
    GoogleFontsService service{server->address(), server->address(QStringLiteral("localhost")), server->address()};
    QList<GoogleFontFamily> families;
};
