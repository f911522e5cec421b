#include "widget/pages/page_checks.h"

#include "widget/pages/manifest_sections.h"

#include <gtest/gtest.h>

namespace page_checks_test {

using Issue = WidgetPages::Issue;

// The second member of Issue tells an error (true) from a warning (false), so a case fixes the
// severity along with the sentence.
Issue error(const QString& message) { return {message, true}; }
Issue warning(const QString& message) { return {message, false}; }

const QString noRenderer = QStringLiteral(
    "There's no window.renderWidget function, so the widget can't draw. Was the page written from the AI guide?");
const QString noManifest = QStringLiteral("No widget-manifest, so the page gets every data source.");
const QString network = QStringLiteral(
    "The page loads something from the network. Widgets are drawn offline, so that part will be missing.");

// The page already has a manifest and a renderWidget function, so neither of those two complaints
// appears and a case shows just what its manifest or body causes. The body text comes before the
// renderer script.
QString pageWith(const QString& manifest, const QString& body = {}) {
    return QStringLiteral("<html><head><script type=\"application/json\" id=\"widget-manifest\">") + manifest +
           QStringLiteral("</script></head><body>") + body +
           QStringLiteral("<script>window.renderWidget = W => {};</script></body></html>");
}

// Lists named in the section become queries; a name starting with "bad" becomes a problem.
ManifestQueries namedLists(const QJsonValue& section) {
    ManifestQueries read;
    const QJsonObject lists = section.toObject().value("lists").toObject();
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        // A bad name goes to the problems and leaves no query behind. A section with one bad and
        // one good name therefore triggers both the problem warning and the warning about a source
        // that isn't listed.
        if (it.key().startsWith("bad"))
            read.problems.append(it.key() + " is not usable.");
        else
            read.queries.insert(it.key(), it.value().toObject());
    }
    return read;
}

ManifestSectionReaders testReaders() {
    ManifestSectionReaders readers;
    readers.calendarLists = namedLists;
    // The days reader reports a problem but never returns a query, so in the long case the warning
    // about the missing calendar source is owed to the list named a.
    readers.calendarDays = [](const QJsonValue& v) {
        ManifestQueries read;
        if (v.toObject().contains("days")) read.problems.append("days are odd.");
        return read;
    };
    readers.reminderLists = namedLists;
    readers.photoLists = namedLists;
    readers.webRequests = namedLists;
    readers.healthOptions = [](const QJsonValue& v) {
        ManifestHealth health;
        health.options.ringDays = v.toObject().value("ringDays").toInteger();
        // toInteger() gives 0 when ringDays is absent. Resetting it keeps a section without
        // ringDays from looking like a request for health data; in the long case the value 3 stays
        // and leads to the warning about the missing health source.
        if (*health.options.ringDays == 0) health.options.ringDays.reset();
        if (v.toObject().contains("bad")) health.problems.append("ringDays must lie in 1 to 3660.");
        return health;
    };
    return readers;
}

TEST(PageChecks, RunInOrderWithTheirSentences) {
    const ScopedManifestSectionReaders installed(testReaders());
    // The outer spaces must be trimmed before the quote is cut. What precedes the x's is then 25
    // characters long, so the 80 quoted characters are those 25 and 55 of the 100 x's.
    const QString brokenBlock = QStringLiteral("  {\"sources\": [\"calendar\", ") + QString(100, u'x') + QStringLiteral("  ");
    struct Case {
        const char* name;
        QString page;
        QList<Issue> issues;
    };
    // Blank text and broken JSON each end with a single error: blank text isn't also blamed for
    // lacking a renderer and a manifest. Unknown sources are sorted without duplicates, so tides,
    // moon, tides is reported as moon, tides, while the available ones keep the hub's order.
    const Case cases[] = {
        {"only spaces", QStringLiteral("  \n\t "), {error("Paste the HTML of a widget page.")}},
        {"no renderer and no manifest", QStringLiteral("<html><body>Hi</body></html>"),
         {error(noRenderer), warning(noManifest)}},
        {"a clean page", pageWith(R"({"sources":["calendar"],"calendar":{"lists":{"next":{}}}})"), {}},
        {"broken manifest quotes 80 characters", pageWith(brokenBlock),
         {error("The widget-manifest isn't valid JSON: " + brokenBlock.trimmed().left(80))}},
        {"unknown sources sorted, hub in order", pageWith(R"({"sources":["calendar","tides","moon","tides"]})"),
         {warning("Unknown data sources: moon, tides. Available: calendar, reminders, weather, location, health, "
                  "photos, device, specialDays, web.")}},
        {"calendar lists without the calendar source", pageWith(R"({"sources":[],"calendar":{"lists":{"next":{}}}})"),
         {warning("The manifest asks for event lists or days but not for the calendar source, so it gets no events.")}},
        {"every section problem, in order",
         pageWith(R"({"sources":["weather"],"calendar":{"lists":{"bad1":{},"a":{}},"days":{}},)"
                  R"("reminders":{"lists":{"badR":{},"r":{}}},"photos":{"lists":{"badP":{},"p":{}}},)"
                  R"("health":{"ringDays":3,"bad":1},"web":{"lists":{"badW":{},"w":{}}}})"),
         {warning("Calendar lists: bad1 is not usable."), warning("Calendar lists: days are odd."),
          warning("The manifest asks for event lists or days but not for the calendar source, so it gets no events."),
          warning("Reminder lists: badR is not usable."),
          warning("The manifest asks for reminder lists but not for the reminders source, so it gets no reminders."),
          warning("Photo lists: badP is not usable."),
          warning("The manifest asks for photo lists but not for the photos source, so it gets no photos."),
          warning("Health: ringDays must lie in 1 to 3660."),
          warning("The manifest asks for Health series but not for the health source, so it gets none."),
          warning("Web: badW is not usable."),
          warning("The manifest asks for web requests but not for the web source, so it gets none.")}},
        {"network only inside the editor block",
         pageWith("{}", "<!-- VISUAL-EDITOR-BEGIN --><link href=\"https://fonts.example/css\"><script>fetch(1)</script>"
                        "<!-- VISUAL-EDITOR-END -->"),
         {}},
        {"href outside the block", pageWith("{}", "<link href = 'https://fonts.example/css'>"), {warning(network)}},
        {"src with http outside the block", pageWith("{}", "<img src=\"http://x/y.png\">"), {warning(network)}},
        {"fetch outside the block", pageWith("{}", "<script>fetch('data.json')</script>"), {warning(network)}},
        {"markers in the wrong order hide nothing",
         pageWith("{}", "<!-- VISUAL-EDITOR-END --><img src=\"https://x\"><!-- VISUAL-EDITOR-BEGIN -->"),
         {warning(network)}},
        {"relative addresses are fine", pageWith("{}", "<img src=\"pic.png\"><a href=\"#top\">"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole lists makes the order of the issues part of the check, as well as their
        // number.
        EXPECT_EQ(checkPage(c.page), c.issues);
    }
}

TEST(PageChecks, TheDefaultPhotoReaderReportsListProblems) {
    // No readers are installed here, so the built-in photo reader runs. The counts 30 and 24 sit
    // on either side of the upper limit, and 24 must pass without a word.
    const QString page = pageWith(R"({"sources":["photos"],"photos":{"lists":{"big":{"count":30},"ok":{"count":24}}}})");
    EXPECT_EQ(checkPage(page),
              QList<Issue>{warning(QStringLiteral("Photo lists: photos.lists.big: `count` must be 1\u201324."))});
}

TEST(PageChecks, SizeWarningCountsUtf8Bytes) {
    const ScopedManifestSectionReaders none{ManifestSectionReaders{}};
    const QString base = pageWith("{}");
    // The padding has to fill the gap between the page's own bytes and the limit, so its size is
    // measured in UTF-8 rather than taken from QString::size(), which counts UTF-16 units.
    const qsizetype baseBytes = base.toUtf8().size();
    const QString sizeWarning = QStringLiteral("The page is over 2 MB; it may be slow to draw.");
    // "é" is two bytes, "😀" four: the padding reaches the byte count with fewer characters.
    const auto padded = [&](qsizetype bytes) {
        QString padding;
        // Taking the largest character first leaves at most three bytes for the next two steps. A
        // gap of 7 becomes one emoji, one é and one a. The emoji takes two UTF-16 units for its
        // four bytes, so a check on the string's length would stay far below the limit.
        while (bytes >= 4) { padding += QStringLiteral("😀"); bytes -= 4; }
        while (bytes >= 2) { padding += QStringLiteral("é"); bytes -= 2; }
        if (bytes) padding += u'a';
        return base + padding;
    };
    const QString exactly = padded(2'000'000 - baseBytes);
    const QString oneMore = padded(2'000'001 - baseBytes);
    // If the padding missed its target by a byte, the two checks below would no longer test the
    // boundary, so the test stops here.
    ASSERT_EQ(exactly.toUtf8().size(), 2'000'000);
    ASSERT_EQ(oneMore.toUtf8().size(), 2'000'001);
    EXPECT_EQ(checkPage(exactly), QList<Issue>{});
    EXPECT_EQ(checkPage(oneMore), QList<Issue>{warning(sizeWarning)});
}

TEST(PageChecks, ExtractsThePageFromAPastedAnswer) {
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><body><script>renderWidget</script></body></html>");
    struct Case {
        const char* name;
        QString pasted;
        QString expected;
    };
    // A fenced block is taken when its content looks like a page, and renderWidget alone is enough
    // for that. Otherwise the text is cut from the doctype or <html, in any letter case, through
    // the last </html>, or to the end if there is none. When the last closing tag lies before the
    // start, or there is no page, the trimmed text comes back whole.
    const Case cases[] = {
        {"a fenced block with a language word", "Here it is:\n```html\n" + page + "\n```\nEnjoy the widget!", page},
        {"a fence without a closing fence", "```\n" + page, page},
        {"renderWidget alone counts", "```js\nwindow.renderWidget = W => 1;\n```", "window.renderWidget = W => 1;"},
        {"a fence without a page falls back to the doctype search",
         "```\nnpm install\n```\nThen: " + page + " done", page},
        {"from <html through the last </html>", "Try <HTML lang=en><p></p></html> and </HTML> ok",
         "<HTML lang=en><p></p></html> and </HTML>"},
        {"no closing tag runs to the end", "see <html><body>", "<html><body>"},
        {"no page at all", "  just words\n", "just words"},
        {"a closing tag before the start", "</html> then <!doctype html>", "</html> then <!doctype html>"},
        {"a fence without a line break", "```<html>```", "<html>```"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extractPageHTML(c.pasted), c.expected);
    }
}

TEST(PageChecks, ReadsThePageTitle) {
    struct Case {
        QString page;
        std::optional<QString> title;
    };
    // A blank title counts as no title, and so does one that is never closed or whose tag carries
    // attributes. The first title wins.
    const Case cases[] = {
        {"<html><head><title> Weather \n</title></head></html>", QStringLiteral("Weather")},
        {"<TITLE>Caps</Title>", QStringLiteral("Caps")},
        {"<title>First</title><title>Second</title>", QStringLiteral("First")},
        {"<title>   </title>", std::nullopt},
        {"<title>No end", std::nullopt},
        {"<title lang=en>Attributes</title>", std::nullopt},
        {"no title", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        EXPECT_EQ(WidgetPages::pageTitle(c.page), c.title);
    }
}

}  // namespace page_checks_test
