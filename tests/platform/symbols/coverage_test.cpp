// Every symbol name the system uses has a picture: the table's entries resolve to icons in every
// style they need, and the catalog, the document library and the JSON resources name only table
// entries.
#include "platform/foundation/raw_text.h"
#include "platform/symbols/symbol_pictures.h"
#include "platform/symbols/symbol_table.h"
#include "platform/symbols/visual_symbols.h"
#include "widget/document/model/layer.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace coverage_test {

using namespace symbols;

namespace {

// Symbol names in a JSON value: strings held under the keys "symbol", "symbols" or keys ending
// in "Symbol" or "Symbols" ("chipSymbol"; not "symbolFrom", which names a field), directly, in
// arrays, or as the "name" of a symbol object.
void collectSymbolNames(const QJsonValue& value, bool underSymbolKey, QStringList& into) {
    if (value.isString() && underSymbolKey) {
        // A layer suffix is cut off because the table holds whole symbols: "gift.fill#2" becomes
        // "gift.fill". A string outside a symbol key matches no branch and is ignored.
        into << value.toString().section(QLatin1Char('#'), 0, 0);
    } else if (value.isArray()) {
        // Items inherit the flag, so each string in a "chipSymbols" array counts as a name.
        for (const QJsonValue& item : value.toArray())
            collectSymbolNames(item, underSymbolKey, into);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString& key = it.key();
            // The flag is worked out anew for each key and not inherited from the enclosing
            // object. That keeps "bold" out in {"symbol": {"name": "star.fill", "weight":
            // "bold"}}.
            const bool symbolKey = key == QLatin1String("symbol") || key == QLatin1String("symbols") ||
                                   key.endsWith(QLatin1String("Symbol")) || key.endsWith(QLatin1String("Symbols"));
            // "name" counts only directly inside a symbol object. A layer's own "name", such as a
            // title, is reached with the flag off and skipped.
            if (underSymbolKey && it.key() == QLatin1String("name"))
                collectSymbolNames(it.value(), true, into);
            else
                collectSymbolNames(it.value(), symbolKey, into);
        }
    }
}

}  // namespace

TEST(SymbolCoverage, EveryEntryHasItsIconInEveryStyleItNeeds) {
    const QStringList names = tableNames();
    // A lower bound on the table size, without which an empty or cut-down table would pass the
    // loop below unnoticed.
    ASSERT_GT(names.size(), 304);
    for (const QString& name : names) {
        const auto symbol = resolve(name);
        ASSERT_TRUE(symbol) << name;
        // resolve can answer an unknown name with a simpler symbol, so getting a result is not
        // enough: each entry must resolve to itself.
        EXPECT_EQ(symbol->name, name);
        // Four styles with two layers each make eight files per symbol.
        for (Style style : {Style::thin, Style::light, Style::regular, Style::bold}) {
            for (int layer : {0, 1}) {
                const QString path = layerPath(*symbol, style, layer);
                // Checked apart from validity, so that a failure tells a missing file from one
                // that cannot be parsed as SVG.
                EXPECT_TRUE(QFile::exists(path)) << name << " " << path;
                EXPECT_TRUE(QSvgRenderer(path).isValid()) << name << " " << path;
            }
        }
        // The back picture is layer 2 and is checked in the regular style only, and just for
        // symbols that have one.
        if (symbol->hasBack) {
            EXPECT_TRUE(QSvgRenderer(layerPath(*symbol, Style::regular, 2)).isValid()) << name;
        }
    }
}

TEST(SymbolCoverage, CatalogNamesAreInTheTable) {
    for (const auto& category : VisualSymbols::categories()) {
        EXPECT_TRUE(has(category.symbol)) << category.symbol;
        for (const QString& name : category.names)
            EXPECT_TRUE(has(name)) << name;
    }
}

TEST(SymbolCoverage, DocumentLibraryNamesAreInTheTable) {
    QStringList names;
    // Walks all layer kinds, so a newly added kind is covered without changing this test.
    for (document::LayerKind kind : allCases<document::LayerKind>())
        names << document::symbol(kind);
    // A new icon layer starts with a symbol of its own, which must be drawable before the user
    // picks another.
    names << document::makeLayer(document::LayerKind::icon).symbol->name;
    // The streak symbol that used symbols always add for countdown calendars.
    names << QStringLiteral("flame.fill");
    for (const QString& name : names)
        EXPECT_TRUE(has(name)) << name;
}

TEST(SymbolCoverage, ResourceFilesNameOnlyTableSymbols) {
    // The path is fixed at build time and points into the source tree, so the test needs that tree
    // in place when it runs.
    QDirIterator files(QStringLiteral(WIDGET_SOURCE_DIR "/resources"), {QStringLiteral("*.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Node package files are JSON too but describe packages, not widgets.
        if (path.contains(QLatin1String("/node_modules/")) || path.endsWith(QLatin1String("/package.json")) ||
            path.endsWith(QLatin1String("/package-lock.json")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
        // fromJson gives a null document for malformed text. Stopping here matters, as such a file
        // would otherwise yield no names and seem to pass.
        ASSERT_FALSE(json.isNull()) << path;
        QStringList names;
        // Starts with the flag off, since nothing encloses the top level.
        collectSymbolNames(json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object()), false, names);
        for (const QString& name : names)
            EXPECT_TRUE(has(name)) << name << " in " << path;
    }
}

// Tests the scanner itself: if it found nothing, the resource test above would pass without
// checking a name.
TEST(SymbolCoverage, JsonScanFindsSymbolsInDocumentsAndResources) {
    const QJsonObject sample = QJsonDocument::fromJson(R"({
        "layers": [{"symbol": {"name": "star.fill", "weight": "bold"}, "name": "Title"}],
        "days": [{"symbol": "gift.fill#2", "title": "Birthday"}],
        "chipSymbols": ["heart", "bolt.fill"],
        "symbolFrom": "weather.condition"
    })").object();
    QStringList names;
    collectSymbolNames(sample, false, names);
    // Qt's JSON objects iterate by key, not in written order, so the names are sorted before
    // comparing.
    names.sort();
    EXPECT_EQ(names, (QStringList{"bolt.fill", "gift.fill", "heart", "star.fill"}));
}

TEST(SymbolCoverage, LayerFormsGivePicturesForEveryName) {
    for (const QString& name : tableNames()) {
        // Layer numbers start at 1 here, while layerPath above is called with 0 to 2. All three
        // are asked for even where a symbol has no back picture, and each must still give an
        // image.
        for (int layer : {1, 2, 3}) {
            const QImage image = render(name, u"semibold", layer, 32, 2, Qt::black);
            ASSERT_FALSE(image.isNull()) << name << "#" << layer;
            // 32 points at a scale of 2 make 64 pixels a side.
            EXPECT_EQ(image.size(), QSize(64, 64));
        }
    }
}

}  // namespace coverage_test
