// Records declared once: what the writer leaves out, the reader's failures with their key paths
// (nested lists and maps, refused nulls) and the kinds the schema takes from the declaration.
#include "WidgetDataKit/payload_coding.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace payload_record_test {

struct Leaf {
    QString name;
    std::optional<double> at;

    static constexpr auto payload() {
        return payloadRecord("Leaf", PayloadNulls::refused, payloadField("name", &Leaf::name, "A name."),
                             payloadField("at", &Leaf::at, timestampKind, "A moment."));
    }
    QJsonObject toJson() const;
    static Result<Leaf> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const Leaf&, const Leaf&) = default;
};

struct Tree {
    qint64 count = 0;
    QStringList colors;
    std::optional<QString> mood;
    QList<Leaf> leaves;
    std::optional<QMap<QString, Leaf>> named;

    static constexpr auto payload() {
        return payloadRecord("Tree", payloadField("count", &Tree::count, "How many."),
                             payloadField("colors", &Tree::colors, colorKind, "Colours."),
                             payloadField("mood", &Tree::mood, oneOfWords("calm|windy"), "Its mood."),
                             payloadField("leaves", &Tree::leaves, "Leaves."),
                             payloadField("named", &Tree::named, "Leaves by name."));
    }
    QJsonObject toJson() const;
    static Result<Tree> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const Tree&, const Tree&) = default;
};

// Lists and maps of plain values, nested.
struct Grid {
    QList<QList<double>> rows;
    std::optional<QMap<QString, qint64>> counts;

    static constexpr auto payload() {
        return payloadRecord("Grid", payloadField("rows", &Grid::rows, "Rows of numbers."),
                             payloadField("counts", &Grid::counts, "Counts by name."));
    }
    QJsonObject toJson() const;
    static Result<Grid> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const Grid&, const Grid&) = default;
};

PAYLOAD_RECORD_CODING(Leaf)
PAYLOAD_RECORD_CODING(Tree)
PAYLOAD_RECORD_CODING(Grid)

QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(PayloadRecord, WritesPresentFieldsAndReadsThemBack) {
    const Tree tree{3, {"#FF0000"}, std::nullopt, {{"a", 1000}, {"b", std::nullopt}}, QMap<QString, Leaf>{{"x", {"c", 2}}}};
    const QJsonObject json = tree.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("mood")));
    EXPECT_FALSE(json.value(QStringLiteral("leaves")).toArray().at(1).toObject().contains(QStringLiteral("at")));
    EXPECT_EQ(Tree::fromJson(json), tree);
}

TEST(PayloadRecord, FailuresNameTheirKeyPath) {
    const struct {
        const char* json;
        const char* message;
        const char* keyPath;
    } cases[] = {
        {R"({"colors": [], "leaves": []})", "A required value is missing.", "count"},
        {R"({"count": 1.5, "colors": [], "leaves": []})", "The value has the wrong type.", "count"},
        {R"({"count": 1, "colors": [2], "leaves": []})", "The value has the wrong type.", "colors.0"},
        {R"({"count": 1, "colors": [], "leaves": [{"name": "a"}, {}]})", "A required value is missing.",
         "leaves.1.name"},
        // A null optional is absent in a tree and refused in a leaf.
        {R"({"count": 1, "colors": [], "mood": null, "leaves": [{"name": "a", "at": null}]})",
         "The value has the wrong type.", "leaves.0.at"},
        {R"({"count": 1, "colors": [], "leaves": [], "named": {"x": {"name": 7}}})", "The value has the wrong type.",
         "named.x.name"},
    };
    for (const auto& c : cases) {
        const Result<Tree> read = Tree::fromJson(parsed(c.json));
        ASSERT_FALSE(read.has_value()) << c.json;
        EXPECT_EQ(read.error().message, QString::fromLatin1(c.message)) << c.json;
        EXPECT_EQ(read.error().keyPath, QString::fromLatin1(c.keyPath)) << c.json;
    }
}

TEST(PayloadRecord, SchemaTakesKindsAndOptionalityFromTheDeclaration) {
    const Schema expected = Schema::object(
        QStringLiteral("Tree"),
        {Schema::Field::required(QStringLiteral("count"), Schema::integer(), QStringLiteral("How many.")),
         Schema::Field::required(QStringLiteral("colors"), Schema::array(Schema::color()), QStringLiteral("Colours.")),
         Schema::Field::optional(QStringLiteral("mood"), Schema::oneOf({QStringLiteral("calm"), QStringLiteral("windy")}),
                                 QStringLiteral("Its mood.")),
         Schema::Field::required(QStringLiteral("leaves"), Schema::array(Leaf::schema()), QStringLiteral("Leaves.")),
         Schema::Field::optional(QStringLiteral("named"), Schema::dictionary(Leaf::schema()),
                                 QStringLiteral("Leaves by name."))});
    EXPECT_EQ(Tree::schema(), expected);
    EXPECT_EQ(Leaf::schema(), Schema::object(QStringLiteral("Leaf"),
                                             {Schema::Field::required(QStringLiteral("name"), Schema::string(),
                                                                      QStringLiteral("A name.")),
                                              Schema::Field::optional(QStringLiteral("at"), Schema::timestamp(),
                                                                      QStringLiteral("A moment."))}));
}

TEST(PayloadRecord, ListsAndMapsOfPlainValues) {
    const Grid grid{{{1.5, 2}, {}}, QMap<QString, qint64>{{"a", 3}}};
    EXPECT_EQ(grid.toJson(), parsed(R"({"rows": [[1.5, 2], []], "counts": {"a": 3}})"));
    EXPECT_EQ(Grid::fromJson(grid.toJson()), grid);
    const struct {
        const char* json;
        const char* keyPath;
    } failures[] = {
        {R"({"rows": [[1, "2"]]})", "rows.0.1"},
        {R"({"rows": [3]})", "rows.0"},
        {R"({"rows": [], "counts": {"a": 1.5}})", "counts.a"},
    };
    for (const auto& c : failures) {
        const Result<Grid> read = Grid::fromJson(parsed(c.json));
        ASSERT_FALSE(read.has_value()) << c.json;
        EXPECT_EQ(read.error().keyPath, QString::fromLatin1(c.keyPath)) << c.json;
    }
    EXPECT_EQ(Grid::schema(),
              Schema::object(QStringLiteral("Grid"),
                             {Schema::Field::required(QStringLiteral("rows"), Schema::array(Schema::array(Schema::number())),
                                                      QStringLiteral("Rows of numbers.")),
                              Schema::Field::optional(QStringLiteral("counts"), Schema::dictionary(Schema::integer()),
                                                      QStringLiteral("Counts by name."))}));
}

}  // namespace payload_record_test
