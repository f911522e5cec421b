/*
 * Builds the pages the runtime helper tests load. The catalog reads its entries from the fields
 * fixture, the assembled script draws on that catalog, and the page wraps the script in a function
 * with the setup script after it.
 */
#include "tests/widget/pages/runtime_page.h"

#include "widget/pages/runtime_helpers.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

FixtureFieldCatalog::FixtureFieldCatalog() {
    const QJsonObject object = QJsonDocument::fromJson(fixtureBytes(QStringLiteral("fields.json"))).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        entries_.insert(it.key(), it.value().toString());
}

std::optional<QString> FixtureFieldCatalog::pageEntry(const QString& fieldID) const {
    const auto it = entries_.constFind(fieldID);
    if (it == entries_.constEnd())
        return std::nullopt;
    return *it;
}

// The source is the part of the id before the first dot: "device.name" needs device, and "web",
// having no dot, needs web.
std::optional<VisualDataNeeds> FixtureFieldCatalog::fieldNeeds(const QString& fieldID,
                                                               std::optional<document::DataRange>) const {
    if (!entries_.contains(fieldID))
        return std::nullopt;
    VisualDataNeeds needs;
    needs.sources.insert(fieldID.section(QLatin1Char('.'), 0, 0));
    return needs;
}

// A missing fixture ends the whole test run at once, so callers need not check for it.
QByteArray fixtureBytes(const QString& name) {
    QFile file(QStringLiteral(PAGES_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray runtimePage(const QString& setup, const QString& body) {
    return runtimePage(FixtureFieldCatalog().ids(), setup, body);
}

QByteArray runtimePage(const QStringList& fieldIDs, const QString& setup, const QString& body) {
    const QString script = pages::runtimeHelpersScript(fieldIDs, FixtureFieldCatalog());
    // All three texts go in with one arg call, so percent signs in the scripts stay as they are.
    // The setup has its own script element and sees only what the helpers put on window.
    return QStringLiteral(
               "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>%1\n"
               "<script>\n(function () {\n%2\n})();\n</script>\n<script>\n%3\n</script>\n</body></html>\n")
        .arg(body, script, setup)
        .toUtf8();
}
