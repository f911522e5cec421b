/*
 * Finds the icon file for a symbol name. The table is read from a JSON resource on first use and
 * never changes afterwards; resolve() searches it with ever shorter names, and layerPath()
 * combines the entry found with a style into a resource path. Names that fail every fallback are
 * logged under a separate mutex.
 */
#include "platform/symbols/symbol_table.h"

#include "platform/foundation/logging.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

#include <algorithm>

// Registers the generated resource of this static library; must sit outside any namespace.
static void initSymbolResources() {
    Q_INIT_RESOURCE(symbols);
}

WIDGET_LOGGING_CATEGORY(lcSymbols, "symbols")

namespace symbols {

namespace {

struct Entry {
    QString icon;
    bool hasBack = false;
};

// The dot matters: "star.fill" counts, a name merely ending in the letters "fill" does not.
bool endsInFill(QStringView name) {
    return name == u"fill" || name.endsWith(u".fill");
}

const QHash<QString, Entry>& table() {
    static const QHash<QString, Entry> entries = [] {
        // Must come before the file is opened, since ":/symbols/…" paths cannot be found until the
        // resource is registered.
        initSymbolResources();
        QHash<QString, Entry> result;
        QFile file(QStringLiteral(":/symbols/table.json"));
        // The empty table returned here is kept for the whole process, so every later lookup
        // fails.
        if (!file.open(QIODevice::ReadOnly)) {
            qCCritical(lcSymbols) << "symbol table missing";
            return result;
        }
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString icon = it.value().toObject().value(QLatin1String("icon")).toString();
            // Whether a back picture exists is settled once here, so layerPath() needs no file
            // check.
            result.insert(it.key(),
                          Entry{icon, QFile::exists(QStringLiteral(":/symbols/back/%1.svg").arg(icon))});
        }
        return result;
    }();
    return entries;
}

// Logs each unknown name once per process.
void noteUnknown(QStringView name) {
    static QMutex mutex;
    static QSet<QString> logged;
    const QString text = name.toString();
    {
        const QMutexLocker locker(&mutex);
        if (logged.contains(text))
            return;
        logged.insert(text);
    }
    qCInfo(lcSymbols) << "no symbol named" << text;
}

std::optional<ResolvedSymbol> lookUp(const QString& name) {
    const auto& entries = table();
    const auto it = entries.constFind(name);
    if (it == entries.cend())
        return std::nullopt;
    // The fill flag follows the name that matched, not the one asked for: a ".fill" name that
    // falls back to "cloud" is drawn as an outline.
    return ResolvedSymbol{name, it->icon, endsInFill(name), it->hasBack};
}

}  // namespace

bool has(QStringView name) {
    return table().contains(name.toString());
}

std::optional<ResolvedSymbol> resolve(QStringView name) {
    if (auto found = lookUp(name.toString()))
        return found;
    // Shorter names, longest first; for a ".fill" name each is tried with ".fill" first (the
    // name without ".fill" is the first shorter name, its ".fill" form the name itself).
    const bool fill = name.endsWith(u".fill");
    QStringList parts = name.toString().split(QLatin1Char('.'));
    if (fill) {
        parts.removeLast();
        if (auto found = lookUp(parts.join(QLatin1Char('.'))))
            return found;
    }
    // For "cloud.sun.rain.fill", once that name and "cloud.sun.rain" have failed, this tries
    // "cloud.sun.fill", "cloud.sun", "cloud.fill" and "cloud". A name of one part skips the loop.
    while (parts.size() > 1) {
        parts.removeLast();
        const QString shorter = parts.join(QLatin1Char('.'));
        if (fill) {
            if (auto found = lookUp(shorter + QLatin1String(".fill")))
                return found;
        }
        if (auto found = lookUp(shorter))
            return found;
    }
    noteUnknown(name);
    return std::nullopt;
}

QStringList tableNames() {
    QStringList names = table().keys();
    // A hash yields its keys in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

Style styleForWeight(QStringView weight) {
    if (weight == u"ultraLight" || weight == u"thin")
        return Style::thin;
    if (weight == u"light")
        return Style::light;
    if (weight == u"regular" || weight == u"medium")
        return Style::regular;
    return Style::bold;
}

QString layerPath(const ResolvedSymbol& symbol, Style style, int layer) {
    // Indexed by the value of Style, so the order must match the enumerators.
    static constexpr const char* styleFolders[] = {"thin", "light", "regular", "bold", "fill"};
    const auto path = [&](const char* folder) {
        return QStringLiteral(":/symbols/%1/%2.svg").arg(QLatin1String(folder), symbol.icon);
    };
    switch (layer) {
    case 0:
        return path(symbol.fill ? "fill" : styleFolders[static_cast<int>(style)]);
    case 1:
        return path(symbol.fill ? "regular" : styleFolders[static_cast<int>(style)]);
    case 2:
        return symbol.hasBack ? path("back") : QString();
    default:
        // Layer 3 ends here, and the empty path makes render() return a transparent picture.
        return QString();
    }
}

}  // namespace symbols
