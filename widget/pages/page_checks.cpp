/*
 * Looks for problems in widget page text by searching it, and cuts a page or its title out of
 * longer text. checkPage stops at blank input; otherwise it runs its checks in turn and collects
 * their findings in one list, so a single call can report several. A manifest that parses goes on
 * to checkManifestSections, which compares the sources it names with the options it sets. The
 * network check reads the page without its editor block, while the size check counts the whole
 * page. The functions share no changing state, so they can be called in any order.
 */
#include "widget/pages/page_checks.h"

#include "platform/foundation/text.h"
#include "widget/pages/manifest_locator.h"
#include "widget/pages/widget_manifest.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Counted in UTF-8 bytes, not in QString units. The comparison is strict, so a page of exactly
// 2,000,000 bytes gets no warning.
constexpr qsizetype pageSizeWarningBytes = 2'000'000;
constexpr qsizetype brokenManifestQuoteLength = 80;

WidgetPages::Issue pageCheckError(const QString& message) { return {message, true}; }
WidgetPages::Issue pageCheckWarning(const QString& message) { return {message, false}; }

// The page without its editor block, when both markers are there in order.
QString pageOutsideEditorBlock(const QString& page) {
    static const QString begin = QStringLiteral("<!-- VISUAL-EDITOR-BEGIN -->");
    static const QString end = QStringLiteral("<!-- VISUAL-EDITOR-END -->");
    const qsizetype beginAt = page.indexOf(begin);
    if (beginAt < 0) return page;
    // Searching from behind the BEGIN marker skips an END marker that stands earlier in the page,
    // which keeps the two slices below from overlapping.
    const qsizetype endAt = page.indexOf(end, beginAt + begin.size());
    if (endAt < 0) return page;
    return page.first(beginAt) + page.sliced(endAt + end.size());
}

// UTF-8 length without building the bytes: pairs of surrogates are one four-byte character.
qsizetype pageUtf8ByteCount(QStringView text) {
    // For example, the letter a, é, the euro sign and one emoji are five UTF-16 units and count as
    // 1 + 2 + 3 + 4 = 10 bytes.
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            // Steps over the low surrogate, which the four bytes already cover.
            ++i;
        } else {
            // A surrogate without its partner also lands here. Three bytes is what the replacement
            // character takes in UTF-8.
            bytes += 3;
        }
    }
    return bytes;
}

// Adds warnings but no errors. Unknown sources come first, then for each kind of option the
// problems found while reading it, followed by a warning when the options are there but their
// source is not requested.
void checkManifestSections(const WidgetPage::Manifest& manifest, QList<WidgetPages::Issue>& issues) {
    const QStringList& hub = WidgetPages::hubSourceKeys();
    QStringList unknown;
    for (const QString& source : manifest.sources) {
        // A name the manifest repeats is reported once.
        if (!hub.contains(source) && !unknown.contains(source)) unknown.append(source);
    }
    if (!unknown.isEmpty()) {
        // Sorted so that the message does not depend on the order in the manifest.
        std::sort(unknown.begin(), unknown.end(), codePointLess);
        issues.append(pageCheckWarning(QStringLiteral("Unknown data sources: ") + unknown.join(QStringLiteral(", ")) +
                                  QStringLiteral(". Available: ") + hub.join(QStringLiteral(", ")) +
                                  QStringLiteral(".")));
    }
    const auto lacks = [&](const char* key) { return !manifest.sources.contains(QLatin1String(key)); };

    for (const QString& problem : manifest.calendarProblems)
        issues.append(pageCheckWarning(QStringLiteral("Calendar lists: ") + problem));
    if ((!manifest.calendarLists.isEmpty() || !manifest.calendarDays.isEmpty()) && lacks("calendar"))
        issues.append(pageCheckWarning(QStringLiteral(
            "The manifest asks for event lists or days but not for the calendar source, so it gets no events.")));
    for (const QString& problem : manifest.reminderProblems)
        issues.append(pageCheckWarning(QStringLiteral("Reminder lists: ") + problem));
    if (!manifest.reminderLists.isEmpty() && lacks("reminders"))
        issues.append(pageCheckWarning(QStringLiteral(
            "The manifest asks for reminder lists but not for the reminders source, so it gets no reminders.")));
    for (const QString& problem : manifest.photoProblems)
        issues.append(pageCheckWarning(QStringLiteral("Photo lists: ") + problem));
    if (!manifest.photoLists.isEmpty() && lacks("photos"))
        issues.append(pageCheckWarning(QStringLiteral(
            "The manifest asks for photo lists but not for the photos source, so it gets no photos.")));
    for (const QString& problem : manifest.healthProblems)
        issues.append(pageCheckWarning(QStringLiteral("Health: ") + problem));
    if (!manifest.healthOptions.isEmpty() && lacks("health"))
        issues.append(pageCheckWarning(QStringLiteral(
            "The manifest asks for Health series but not for the health source, so it gets none.")));
    for (const QString& problem : manifest.webProblems)
        issues.append(pageCheckWarning(QStringLiteral("Web: ") + problem));
    if (!manifest.webRequests.isEmpty() && lacks("web"))
        issues.append(pageCheckWarning(QStringLiteral(
            "The manifest asks for web requests but not for the web source, so it gets none.")));
}

}  // namespace

QList<WidgetPages::Issue> checkPage(const QString& page) {
    if (page.trimmed().isEmpty()) return {pageCheckError(QStringLiteral("Paste the HTML of a widget page."))};
    QList<WidgetPages::Issue> issues;
    // A plain text search: it shows that the name occurs, not that a function is defined.
    if (!page.contains(QLatin1String("renderWidget")))
        issues.append(pageCheckError(QStringLiteral(
            "There's no window.renderWidget function, so the widget can't draw. Was the page written from the AI guide?")));

    // Three outcomes: no manifest block is a warning, a block that cannot be read is an error
    // quoting its start, and a readable one has its sections checked. The location declared here
    // stays in scope for the second branch, which needs it to find the text to quote.
    if (const std::optional<ManifestLocation> location = findWidgetManifest(page); !location) {
        issues.append(pageCheckWarning(QStringLiteral("No widget-manifest, so the page gets every data source.")));
    } else if (const std::optional<WidgetPage::Manifest> manifest = WidgetPage::Manifest::read(page); !manifest) {
        const QString block = location->json(page).toString().trimmed();
        issues.append(pageCheckError(QStringLiteral("The widget-manifest isn't valid JSON: ") +
                                graphemePrefix(block, brokenManifestQuoteLength)));
    } else {
        checkManifestSections(*manifest, issues);
    }

    // Matches an opening quote followed by http: or https:, with optional spaces around the equals
    // sign. A relative address does not match. The Unicode option lets the space class match
    // Unicode spaces too.
    static const QRegularExpression networkAttribute(QStringLiteral(R"((src|href)\s*=\s*["']https?:)"),
                                                     QRegularExpression::UseUnicodePropertiesOption);
    // The editor block is left out so that addresses or fetch calls inside it do not raise the
    // warning on pages the editor wrote.
    const QString outside = pageOutsideEditorBlock(page);
    if (outside.contains(networkAttribute) || outside.contains(QLatin1String("fetch(")))
        issues.append(pageCheckWarning(QStringLiteral(
            "The page loads something from the network. Widgets are drawn offline, so that part will be missing.")));

    if (pageUtf8ByteCount(page) > pageSizeWarningBytes)
        issues.append(pageCheckWarning(QStringLiteral("The page is over 2 MB; it may be slow to draw.")));
    return issues;
}

QString extractPageHTML(const QString& pasted) {
    const QString text = pasted.trimmed();
    static const QString fence = QStringLiteral("```");
    if (const qsizetype fenceAt = text.indexOf(fence); fenceAt >= 0) {
        // Whatever follows the opening fence on its line, such as a language name, is skipped. A
        // fence with no line break after it is not treated as a block.
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), fenceAt + fence.size());
        if (lineEnd >= 0) {
            const qsizetype innerStart = lineEnd + 1;
            // A fence at the start of a line is preferred, so backticks in the middle of a page
            // line do not end the block early. The second search covers an empty block, whose
            // closing fence directly follows the first line break. An unclosed block runs to the
            // end of the text.
            qsizetype innerEnd = text.indexOf(QLatin1Char('\n') + fence, innerStart);
            if (innerEnd < 0) innerEnd = text.indexOf(fence, innerStart);
            if (innerEnd < 0) innerEnd = text.size();
            const QString inner = text.sliced(innerStart, innerEnd - innerStart).trimmed();
            // A first block holding something else, such as a shell command, is passed over, and
            // the search below runs on the whole text.
            if (inner.contains(QLatin1String("<html"), Qt::CaseInsensitive) || inner.contains(QLatin1String("renderWidget")))
                return inner;
        }
    }
    qsizetype start = text.indexOf(QLatin1String("<!doctype"), 0, Qt::CaseInsensitive);
    if (start < 0) start = text.indexOf(QLatin1String("<html"), 0, Qt::CaseInsensitive);
    if (start < 0) return text;
    static const QString closing = QStringLiteral("</html>");
    // The last closing tag is taken because a script in the page may contain the same text in a
    // string.
    const qsizetype closingAt = text.lastIndexOf(closing, -1, Qt::CaseInsensitive);
    const qsizetype end = closingAt < 0 ? text.size() : closingAt + closing.size();
    // Happens when the last closing tag stands before the page start. Slicing would then get a
    // negative length.
    if (start >= end) return text;
    return text.sliced(start, end - start);
}

std::optional<QString> WidgetPages::pageTitle(const QString& page) {
    static const QString open = QStringLiteral("<title>");
    const qsizetype openAt = page.indexOf(open, 0, Qt::CaseInsensitive);
    if (openAt < 0) return std::nullopt;
    const qsizetype start = openAt + open.size();
    const qsizetype closeAt = page.indexOf(QLatin1String("</title>"), start, Qt::CaseInsensitive);
    if (closeAt < 0) return std::nullopt;
    const QString title = page.sliced(start, closeAt - start).trimmed();
    if (title.isEmpty()) return std::nullopt;
    return title;
}
