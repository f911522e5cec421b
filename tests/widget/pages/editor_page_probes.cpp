/*
 * Turns fixture documents into page bytes, builds JavaScript expressions for a test to run in such
 * a page, and compares the JSON that comes back. A fixture is read and then compiled on the same
 * path as a document made in a test, so both get the same contributors. The expression builders
 * only put text together: nothing runs until a test hands the result to its page. A document
 * update ends in a comma and therefore has to stand before another expression, such as a draw,
 * whose value becomes the result of the whole.
 */
#include "tests/widget/pages/editor_page_probes.h"

#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/runtime_page.h"
#include "widget/catalog/data_needs.h"
#include "widget/document/coding/document_reader.h"
#include "widget/pages/page_compiler.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace editor_page_probes {
namespace {

// The list model's page parts, standing in until the list model provides them.
class StandInLists final : public pages::ListPageParts {
public:
    // Whatever the layer is, it asks for no data, so a list in a fixture adds nothing to the needs
    // of its page.
    VisualDataNeeds listNeeds(const document::Layer&) const override { return {}; }
    // The layers are ignored: the script is the same fixture file for each document.
    QString listPageScript(const QList<document::Layer>&) const override {
        return QString::fromUtf8(fixtureBytes(QStringLiteral("editor/stand-in-list.js")));
    }
};

std::string described(const QJsonValue& value) {
    if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    // A JSON document can hold only an array or an object at its top, so a plain value is wrapped:
    // 5 is described as [5].
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

QByteArray compiledFixture(const QString& name) {
    const Result<VisualWidgetDocument> document = document::readDocument(fixtureBytes(QStringLiteral("editor/") + name));
    if (!document) {
        // Records the failure without ending the test, since a function that returns a value
        // cannot use the fatal assertions. The caller goes on with an empty page.
        ADD_FAILURE() << "fixture " << name.toStdString() << ": " << document.error().message.toStdString();
        return {};
    }
    return compiledPage(*document);
}

QByteArray compiledPage(const VisualWidgetDocument& document) {
    // Holds no state, so one instance serves all calls. Being static, it also outlives the pointer
    // to it that is handed to the compiler.
    static const StandInLists lists;
    // The fixtures show their own texts for bound layers: no field catalog.
    pages::PageContributors contributors{.fields = nullptr};
    contributors.lists = &lists;
    return pages::pageHTML(document, QStringLiteral("Layers"), std::nullopt, contributors).toUtf8();
}

// The body runs inside an async function, so it may await and has to return its own value. Edges
// are measured from the corner of the layer host and rounded to hundredths, so 12.3456 is reported
// as 12.35. Both texts are filled in by one call, which leaves a percent sign with a digit in W
// from being taken for the second place.
QString afterDraw(const QString& W, const QString& body) {
    return QStringLiteral(
               "(async () => { await window.renderWidget(%1);"
               " const frame = el => { if (!el) return null; const h = document.getElementById('ve-layers')"
               "   .getBoundingClientRect(); const r = el.getBoundingClientRect();"
               "   return [r.left - h.left, r.top - h.top, r.width, r.height].map(v => Math.round(v * 100) / 100); };"
               " %2 })()")
        .arg(W, body);
}

// The embedded document is base64 of UTF-8: atob gives one character per byte, and these are
// turned back into bytes before decoding. The statements change the parsed object in place, and
// the result goes to the page's update function. The returned 1 is dropped by the comma operator.
QString updated(const QString& statements) {
    return QStringLiteral("(() => { const data = JSON.parse(new TextDecoder().decode(Uint8Array.from(atob("
                          " document.getElementById('visual-editor-data').textContent.trim()), c => c.charCodeAt(0))));"
                          " %1 window.__veUpdate(btoa(JSON.stringify(data)), '{}'); return 1; })(), ")
        .arg(statements);
}

// The draw time is a constant, so what is drawn from it does not depend on the clock. The data is
// pasted in as JavaScript source, not quoted.
QString mediumDark(const QString& data) {
    return QStringLiteral("{family: 'medium', width: 360, height: 240, appearance: 'dark', renderedAt: 1765972800000, "
                          "data: %1}")
        .arg(data);
}

bool picture(WebPageHarness& page, const QString& name) { return page.grab(name).has_value(); }

// Walks both values together and extends the path on the way down, so a failure deep inside names
// its place, such as $.rows[2].width.
void expectNear(const QJsonValue& actual, const QJsonValue& expected, const QString& path) {
    // The tolerance includes its limit: 10.5 passes for an expected 10, while 10.6 fails. It
    // applies only when both sides are numbers.
    if (expected.isDouble() && actual.isDouble()) {
        EXPECT_LE(std::abs(actual.toDouble() - expected.toDouble()), 0.5)
            << path.toStdString() << ": " << actual.toDouble() << " vs " << expected.toDouble();
    } else if (expected.isArray() && actual.isArray()) {
        const QJsonArray a = actual.toArray(), e = expected.toArray();
        // Stops this level when the sizes differ, as the items could no longer be paired by index.
        // The callers further up carry on with their other members.
        ASSERT_EQ(a.size(), e.size()) << path.toStdString();
        for (qsizetype i = 0; i < e.size(); ++i)
            expectNear(a.at(i), e.at(i), path + QStringLiteral("[%1]").arg(i));
    } else if (expected.isObject() && actual.isObject()) {
        const QJsonObject a = actual.toObject(), e = expected.toObject();
        // Keys come back sorted, so their order in the page's object does not matter. The check is
        // not fatal: the members that are expected are still compared one by one, and a missing
        // one is reported with its path.
        EXPECT_EQ(a.keys(), e.keys()) << path.toStdString();
        for (auto it = e.begin(); it != e.end(); ++it)
            expectNear(a.value(it.key()), it.value(), path + QLatin1Char('.') + it.key());
    } else {
        // Values of different kinds end up here too, such as a number where null was expected, and
        // fail with both sides written out.
        EXPECT_EQ(actual, expected) << path.toStdString() << ": " << described(actual) << " vs " << described(expected);
    }
}

}  // namespace editor_page_probes
