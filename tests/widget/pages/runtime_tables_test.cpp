// The runtime helpers in the engine, one table per family: each fixture file holds a setup
// script (the draw objects W at a fixed draw time, in en-US and de-DE) and its cases, an
// expression and the JSON it must give. A family's cases run in one page load.
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/runtime_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace runtime_tables_test {

namespace {

class RuntimeTable : public WebPageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RuntimeTable, CasesGiveTheirValues) {
    const QJsonObject fixture =
        QJsonDocument::fromJson(fixtureBytes(QString::fromLatin1(GetParam()) + QStringLiteral(".json"))).object();
    ASSERT_FALSE(fixture.isEmpty()) << "unreadable fixture " << GetParam();
    QStringList setup{QString::fromUtf8(fixtureBytes(QStringLiteral("draw.js")))};
    for (const QJsonValue& line : fixture.value(QStringLiteral("setup")).toArray())
        setup.append(line.toString());
    const QJsonArray cases = fixture.value(QStringLiteral("cases")).toArray();
    ASSERT_FALSE(cases.isEmpty());

    QStringList probes;
    for (const QJsonValue& c : cases)
        probes.append(QStringLiteral("(() => { try { const v = (%1); return v === undefined ? {undefined: true} : {value: v}; }"
                                     " catch (e) { return {thrown: String(e)}; } })()")
                          .arg(c.toObject().value(QStringLiteral("js")).toString()));

    ASSERT_TRUE(page.load(runtimePage(setup.join(u'\n'))));
    const Result<QJsonValue> results = page.probe(u'[' + probes.join(QStringLiteral(",\n")) + u']');
    ASSERT_TRUE(results) << results.error().message.toStdString();
    ASSERT_EQ(results->toArray().size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QJsonObject c = cases.at(i).toObject();
        const QJsonValue got = results->toArray().at(i);
        EXPECT_EQ(got, QJsonValue(QJsonObject{{"value", c.value(QStringLiteral("is"))}}))
            << c.value(QStringLiteral("js")).toString().toStdString() << "\n  gave "
            << QJsonDocument(QJsonArray{got}).toJson(QJsonDocument::Compact).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, RuntimeTable,
                         ::testing::Values("core", "binding", "health", "conditions", "photos", "formatting", "rows",
                                           "moments", "summaries", "picks"));

}  // namespace

}  // namespace runtime_tables_test
