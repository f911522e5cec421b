/*
 * Checks how a widget target, a page id with an optional variant, turns into text and back, and
 * how a missing variant is filled in from the page's manifest. Pages are saved into a temporary
 * container, and the tests then ask for the default target or the default variant of a given page.
 * Where a page gives no usable variant the expected answer keeps the page id and has no variant,
 * rather than an error.
 */
#include "widget/pages/widget_targets.h"

#include "widget/pages/page_store.h"
#include "tests/support/temporary_container.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace widget_targets_test {

// The variants text goes into the array as it stands, so callers pass whole JSON objects with
// commas between them.
QString pageWithVariants(const QString& variants) {
    return QStringLiteral("<script id=\"widget-manifest\">{\"variants\":[%1]}</script>renderWidget").arg(variants);
}

const QString weekAndMonth =
    pageWithVariants(R"({"id":"week","title":"Week"},{"id":"month","title":"Month"})");

TEST(WidgetTargets, TextFormReadsBack) {
    const WidgetTarget targets[] = {
        {"p-1a2b3c4d", std::nullopt},
        {"p-1a2b3c4d", "week"},
        {"page_2", "a-b_C9"},
        {"x", QString(40, u'v')},
    };
    for (const WidgetTarget& target : targets) {
        SCOPED_TRACE(target.description().toStdString());
        EXPECT_EQ(WidgetTarget::parse(target.description()), target);
    }
}

TEST(WidgetTargets, DefaultTargetIsTheNewestPageWithItsFirstVariant) {
    const TemporaryContainer container;
    EXPECT_EQ(WidgetTargets::defaultTarget(), (WidgetTarget{"unconfigured", std::nullopt}));

    ASSERT_TRUE(WidgetPages::save(std::nullopt, "Older", pageWithVariants(R"({"id":"old","title":"Old"})")));
    // Puts at least 2 ms between the saves, so that an order by millisecond times can tell the
    // older page from the newer.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const Result<WidgetPage> newest = WidgetPages::save(std::nullopt, "Newest", weekAndMonth);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(WidgetTargets::defaultTarget(), (WidgetTarget{newest->id, "week"}));
}

TEST(WidgetTargets, DefaultVariantFallsBackToNone) {
    const TemporaryContainer container;
    const Result<WidgetPage> plain = WidgetPages::save(std::nullopt, "Plain", "<html>renderWidget</html>");
    const Result<WidgetPage> broken = WidgetPages::save(std::nullopt, "Broken", "<script id=\"widget-manifest\">{");
    const Result<WidgetPage> notText = WidgetPages::save(std::nullopt, "Not text", weekAndMonth);
    const Result<WidgetPage> vanished = WidgetPages::save(std::nullopt, "Vanished", weekAndMonth);
    const Result<WidgetPage> withVariants = WidgetPages::save(std::nullopt, "Variants", weekAndMonth);
    // Saving accepts the page with the cut-off manifest too, so bad content shows up only when a
    // variant is looked for.
    ASSERT_TRUE(plain && broken && notText && vanished && withVariants);
    {
        // The manifest itself stays whole; only the two bytes added at the end are not UTF-8. The
        // inner scope closes the file, so the bytes are written before the lookup reads them.
        QFile file(notText->fileURL);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(weekAndMonth.toUtf8() + QByteArray("\xff\xfe"));
    }
    // The page stays saved while its file is gone, unlike the id below that was never saved.
    QFile::remove(vanished->fileURL);

    struct Case {
        const char* name;
        QString pageID;
        std::optional<QString> variant;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"a given variant stays", withVariants->id, QStringLiteral("anything"), QStringLiteral("anything")},
        {"the first variant", withVariants->id, std::nullopt, QStringLiteral("week")},
        {"no manifest", plain->id, std::nullopt, std::nullopt},
        {"manifest that does not decode", broken->id, std::nullopt, std::nullopt},
        {"file that is not UTF-8", notText->id, std::nullopt, std::nullopt},
        {"file missing", vanished->id, std::nullopt, std::nullopt},
        {"page not saved", "p-00000000", std::nullopt, std::nullopt},
        {"hostile id", "../" + withVariants->id, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidgetTargets::withDefaultVariant(c.pageID, c.variant), (WidgetTarget{c.pageID, c.expected}));
    }
}

}  // namespace widget_targets_test
