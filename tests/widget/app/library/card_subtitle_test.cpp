// Card subtitles: chats by versions and age; pages by source titles from the manifest or every
// hub source, the desktop count, and the "Edited" fallback.
#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/data_hub.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"
#include "widget/ai/chat_store.h"
#include "widget/app/library/card_subtitle.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/widget_page.h"

#include <gtest/gtest.h>

namespace card_subtitle_test {

// A fixed moment that is passed to the functions under test, so the expected ages don't depend on
// the clock.
const Instant now = Instant::fromSecondsSince1970(1'800'000'000);

TEST(CardSubtitleTest, ChatsCountVersionsAndAge) {
    // Only a count of 1 takes the singular; 0 and 3 both read "versions". An age of 2 * 3600 =
    // 7200 seconds gives "2 hours ago", and an age of 0 gives "now".
    const struct {
        int versions;
        double age;
        const char* text;
    } cases[] = {
        {1, 2 * 3600, "1 version · 2 hours ago"},
        {0, 86400, "0 versions · yesterday"},
        {3, 0, "3 versions · now"},
    };
    for (const auto& c : cases) {
        Chat chat;
        chat.versionCount = c.versions;
        chat.updated = now.addingSeconds(-c.age);
        EXPECT_EQ(library::chatSubtitle(chat, now), QString::fromUtf8(c.text));
    }
}

TEST(CardSubtitleTest, PagesNameSourcesAndDesktopWidgets) {
    const WidgetDataHub hub = applicationDataHub();
    // Guards the dereference on the next line: a hub without this source ends the test here.
    ASSERT_TRUE(hub.source(QStringLiteral("weather")).has_value());
    // The title is read from the hub, so the expected text follows its wording.
    const QString weather = hub.source(QStringLiteral("weather"))->descriptor().title;
    // Edited 3 * 86400 = 259200 seconds before now, hence the "3 days ago" in the first row.
    const WidgetPage page{QStringLiteral("p-1"), QStringLiteral("One"), {}, now.addingSeconds(-3 * 86400)};
    // The edited age appears only when there are neither keys nor desktop widgets. A key the hub
    // doesn't know, "nope", stands for itself; titles are joined by commas, and the desktop count
    // follows after a middle dot.
    const struct {
        QStringList keys;
        qsizetype desktop;
        QString text;
    } cases[] = {
        {{}, 0, QStringLiteral("Edited 3 days ago")},
        {{}, 1, QStringLiteral("on 1 desktop widget")},
        {{}, 2, QStringLiteral("on 2 desktop widgets")},
        {{QStringLiteral("weather"), QStringLiteral("nope")}, 0, weather + QStringLiteral(", nope")},
        {{QStringLiteral("nope")}, 3, QStringLiteral("nope · on 3 desktop widgets")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(library::pageSubtitle(page, c.keys, hub, c.desktop, now), c.text) << c.text.toStdString();
}

TEST(CardSubtitleTest, SourcesComeFromTheManifestElseEveryHubKey) {
    // Declared first, so the temporary root is in place before the hub is made and outlives
    // everything below.
    const TemporaryContainer container;
    const WidgetDataHub hub = applicationDataHub();
    const QString withManifest = container.path(QStringLiteral("with.html"));
    ASSERT_TRUE(writeFileAtomically(
        withManifest,
        R"(<script type="application/json" id="widget-manifest">{"sources":["web","calendar"]}</script>)"));
    const QString without = container.path(QStringLiteral("without.html"));
    ASSERT_TRUE(writeFileAtomically(without, "<html></html>"));

    // The keys are expected in the manifest's order, web before calendar.
    EXPECT_EQ(library::pageSourceKeys(WidgetPage{QStringLiteral("a"), {}, withManifest, now}, hub),
              (QStringList{QStringLiteral("web"), QStringLiteral("calendar")}));
    EXPECT_EQ(library::pageSourceKeys(WidgetPage{QStringLiteral("b"), {}, without, now}, hub), hub.keys());
    // gone.html is never written: a page that can't be read is treated like one without a manifest
    // and gets every hub key.
    EXPECT_EQ(library::pageSourceKeys(WidgetPage{QStringLiteral("c"), {}, container.path(QStringLiteral("gone.html")), now}, hub),
              hub.keys());
}

}  // namespace card_subtitle_test
