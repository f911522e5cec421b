// The reference document of W.data and the filling of templates.
#include "WidgetDataKit/data_catalog.h"

#include "tests/WidgetDataKit/catalog_test_hub.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace data_catalog_test {

namespace {

// Builds a new hub and catalog on each call, so comparing the output of two calls also compares
// two separately built hubs.
WidgetDataCatalog catalog() { return WidgetDataCatalog(catalogTestHub(), WidgetDataCatalog::referenceContext()); }

// Where in `text` the section of the source with this title begins and ends.
QString section(const QString& text, const QString& title) {
    // The line break before the hashes ties the match to the start of a line, and the colon ends
    // the title. The section returned begins with that line break.
    const qsizetype start = text.indexOf("\n## " + title + ":");
    // The search starts one character later to pass over the section's own heading. The last
    // section has no heading after it, and a length of -1 then takes the rest of the text.
    const qsizetype end = text.indexOf("\n## ", start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}

TEST(DataCatalog, ReferenceContextIsFixed) {
    const WidgetDataContext& context = WidgetDataCatalog::referenceContext();
    // The samples and the line above them show this time, so a moving clock would change the
    // document on every run.
    EXPECT_EQ(context.now.toDateTime().toUTC().toString(Qt::ISODate), "2026-01-15T13:40:00Z");
    EXPECT_EQ(context.calendar.timeZone().id(), "UTC");
    EXPECT_EQ(context.calendar.firstWeekday(), 2);
    EXPECT_EQ(context.locale, "en-US");
}

TEST(DataCatalog, OverviewHasOneRowPerSource) {
    // Rows follow the order of the hub's sources, and fields the order of their declaration. A
    // source without actions gets a dash in its cell.
    EXPECT_EQ(catalog().overview(),
              QString("| `W.data.\u2026` | What | Fields | Actions |\n|---|---|---|---|\n"
                      "| `reminders` | Your open reminders. | `lists`, `count` | `reminders.toggle`, `reminders.refresh` |\n"
                      "| `device` | This computer's battery. | `battery`, `link` | \u2013 |\n"));
}

TEST(DataCatalog, TypeScriptDeclaresEverySourceAndTheDataObject) {
    const QString typeScript = catalog().typeScript();
    EXPECT_TRUE(typeScript.startsWith(Schema::typeScriptPreamble() + "\n\ntype SourceStatus = "));
    EXPECT_TRUE(typeScript.contains("/** Your open reminders. */\ninterface Reminders {\n"));
    // ReminderList occurs only as the element type of a field, yet it gets an interface of its
    // own.
    EXPECT_TRUE(typeScript.contains("\n\ninterface ReminderList {\n"));
    // The object that joins the sources comes last and takes its comments from their titles, while
    // the interfaces above take theirs from the summaries.
    EXPECT_TRUE(typeScript.endsWith("\n\n/** `W.data`: one entry per source. */\ninterface WidgetData {\n"
                                    "  /** Reminders. */\n  reminders: Source<Reminders>;\n"
                                    "  /** Device. */\n  device: Source<Device>;\n}\n"));
}

TEST(DataCatalog, SectionsHoldOnlyTheirPartsThatExist) {
    const QString reference = catalog().reference();
    EXPECT_TRUE(reference.startsWith("A widget page receives `W.data`, an object with one entry per data source."));
    EXPECT_TRUE(reference.contains("\n## Types\n\n```ts\n/** Milliseconds since 1970"));
    EXPECT_TRUE(reference.contains("\n}\n```\n\n## Reminders: `W.data.reminders`\n\nYour open reminders.\n"));

    const QString reminders = section(reference, "Reminders");
    EXPECT_TRUE(reminders.contains("\n**Manifest options** (in the widget-manifest, as `\"reminders\": { \u2026 }`):\n\n"
                                   "```ts\ninterface RemindersOptions {\n"));
    EXPECT_TRUE(reminders.contains("| `data-action` | Does |\n|---|---|\n"
                                   "| `reminders.toggle:<id>` | Ticks a reminder off. |\n"
                                   "| `reminders.refresh` | Loads again. |\n"));
    // One string runs from the notes to the sample, so it fixes the order of these parts and the
    // blank lines between them as well as their text.
    EXPECT_TRUE(reminders.contains("\n**Notes:**\n\n- Lists keep the app's order.\n"
                                   "\nTicking off:\n```sh\n# not a heading\n```\n"
                                   "\n**Host app requirements:**\n\n- Access to reminders.\n"
                                   "\n**Sample** (at `2026-01-15T13:40:00Z`, UTC; lists cut to 3 items):\n\n```json\n"));

    const QString device = section(reference, "Device");
    // The first argument chooses the layout: the reference uses the text made with true, while
    // false gives the compact form on one line.
    const QString sample = catalog().sampleJSON(true, 3).value("device");
    // The whole section is compared, so an empty heading or table left behind for a part this
    // source lacks would fail here.
    EXPECT_EQ(device, "\n## Device: `W.data.device`\n\nThis computer's battery.\n"
                      "\n**Sample** (at `2026-01-15T13:40:00Z`, UTC; lists cut to 3 items):\n\n```json\n" +
                          sample + "\n```\n");
    // Slashes stay as they are.
    EXPECT_TRUE(sample.contains("https://example.org/battery"));
}

TEST(DataCatalog, SamplesCutEveryArrayAtAnyDepth) {
    // Both the four lists and the four items of the first list must come down to three, which a
    // cut of the outer array alone would not achieve.
    const QMap<QString, QString> cut = catalog().sampleJSON(false, 3);
    const QJsonObject reminders = QJsonDocument::fromJson(cut.value("reminders").toUtf8()).object();
    EXPECT_EQ(reminders.value("lists").toArray().size(), 3);
    EXPECT_EQ(reminders.value("lists").toArray().at(0).toObject().value("items").toArray().size(), 3);
    EXPECT_EQ(reminders.value("status").toString(), "ok");
    // The status is added beside the payload's own fields, and the names come out in alphabetical
    // order.
    EXPECT_EQ(cut.value("device"), R"({"battery":0.8,"link":"https://example.org/battery","status":"ok"})");

    // No limit means no cut, so both arrays keep their four elements.
    const QJsonObject whole =
        QJsonDocument::fromJson(catalog().sampleJSON(false, std::nullopt).value("reminders").toUtf8()).object();
    EXPECT_EQ(whole.value("lists").toArray().size(), 4);
    EXPECT_EQ(whole.value("lists").toArray().at(0).toObject().value("items").toArray().size(), 4);
}

TEST(DataCatalog, MarkdownIsTheSameForTheSameHub) {
    const QString markdown = catalog().markdown();
    EXPECT_TRUE(markdown.startsWith("# Widget data\n\n<!-- Generated by `widget-data catalog`. Don't edit by hand. -->\n\n"
                                    "| `W.data.\u2026` |"));
    // The overview ends with a line break of its own, so the one added here makes the blank line
    // before the reference.
    EXPECT_TRUE(markdown.contains(catalog().overview() + "\n" + catalog().reference()));
    EXPECT_EQ(catalog().markdown(), markdown);
}

TEST(DataCatalog, RenderFillsMarkerLinesAndIncludes) {
    QTemporaryDir folder;
    // The file closes when the lambda returns, so its bytes are on disk before they are rendered.
    // A failed assertion leaves only the lambda and not the test.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The blank lines around the element show that included text is trimmed before it is fenced.
    write("card.html", "\n<div>card</div>\n\n");
    write("notes.txt", "plain notes\n");
    write("card.HTML", "upper");

    const WidgetDataCatalog reference = catalog();
    // The overview ends with a line break, but the replaced line keeps its own, so one has to go.
    const QString overview = reference.overview().chopped(1);
    // A marker counts only when it stands alone on its line, with blanks or tabs around it
    // allowed. An include becomes a fence whose language comes from the file's ending: html for
    // .html, none for .txt or for .HTML, as case matters. The path may be relative to the folder
    // or absolute.
    const struct {
        QString line;
        QString expected;
    } cases[] = {
        {"  <!-- widget-data:overview -->\t", overview},
        {"See <!-- widget-data:overview -->", "See <!-- widget-data:overview -->"},
        {"<!-- include: card.html -->", "```html\n<div>card</div>\n```"},
        {"<!-- include:notes.txt-->", "```\nplain notes\n```"},
        {"<!-- include: card.HTML -->", "```\nupper\n```"},
        {"<!-- include: " + folder.filePath("notes.txt") + " -->", "```\nplain notes\n```"},
        {"# Title", "# Title"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.line.toStdString());
        // The lines before and after must stay as they are, with no line break gained or lost.
        EXPECT_EQ(reference.render("a\n" + testCase.line + "\nb", folder.path()), "a\n" + testCase.expected + "\nb");
    }

    // One missing include fails the whole rendering; no text with the marker still in it comes
    // back.
    const auto missing = reference.render("<!-- include: nothing.txt -->", folder.path());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().code, "fileNoSuchFile");
}

TEST(DataCatalog, TheReferenceMarkerDeepensHeadingsOutsideFences) {
    const auto rendered = catalog().render("<!-- widget-data:reference -->");
    ASSERT_TRUE(rendered.has_value());
    EXPECT_TRUE(rendered->contains("\n### Types\n"));
    EXPECT_TRUE(rendered->contains("\n### Reminders: `W.data.reminders`\n"));
    EXPECT_TRUE(rendered->contains("\n### Device: `W.data.device`\n"));
    // Deepening this line would give it a second hash, so the fence has to be tracked while
    // headings are changed.
    EXPECT_TRUE(rendered->contains("```sh\n# not a heading\n```"));
    // The line break, two hashes and a blank don't match a third-level heading, so this finds only
    // headings that were missed.
    EXPECT_FALSE(rendered->contains("\n## "));
}

}  // namespace

}  // namespace data_catalog_test
