/*
 * Checks the names and identity of a render job, which joins a page id, an optional variant and a
 * widget size. Label, file stem and state key are derived from these three, and page state is
 * saved and loaded under that key. An absent variant and an empty one are different jobs
 * throughout, whereas parsing a WidgetTarget from text drops empty parts.
 */
#include "widget/renderstore/render_job.h"

#include "tests/support/temporary_container.h"

#include <QSet>
#include <gtest/gtest.h>

namespace render_job_test {

TEST(RenderJob, LabelStemAndStateKey) {
    // Without a variant the stem starts with "page" and no "~" is written. An empty variant keeps
    // the "~" and gives the stem "-medium", so the two cases do not share files or state. The page
    // id is not part of the stem.
    const struct {
        std::optional<QString> variant;
        HTMLWidgetSize size;
        const char* label;
        const char* stem;
        const char* key;
    } cases[] = {
        {std::nullopt, HTMLWidgetSize::small, "P/small", "page-small", "pageState.P#small"},
        {QStringLiteral("V"), HTMLWidgetSize::large, "P~V/large", "V-large", "pageState.P~V#large"},
        {QString(), HTMLWidgetSize::medium, "P~/medium", "-medium", "pageState.P~#medium"},
        {QStringLiteral("V"), HTMLWidgetSize::extraLarge, "P~V/extraLarge", "V-extraLarge", "pageState.P~V#extraLarge"},
    };
    for (const auto& c : cases) {
        const RenderJob job{{QStringLiteral("P"), c.variant}, c.size};
        EXPECT_EQ(job.label(), QLatin1String(c.label));
        EXPECT_EQ(job.fileStem(), QLatin1String(c.stem));
        EXPECT_EQ(job.stateKey(), QLatin1String(c.key));
    }
}

TEST(RenderJob, EqualityAndHashingOverPageVariantAndSize) {
    const RenderJob plain{{QStringLiteral("P"), std::nullopt}, HTMLWidgetSize::small};
    const RenderJob emptyVariant{{QStringLiteral("P"), QString()}, HTMLWidgetSize::small};
    const RenderJob other{{QStringLiteral("P"), std::nullopt}, HTMLWidgetSize::medium};
    EXPECT_NE(plain, emptyVariant);
    EXPECT_NE(plain, other);
    EXPECT_EQ(plain, (RenderJob{{QStringLiteral("P"), std::nullopt}, HTMLWidgetSize::small}));
    // plain is listed twice and must be stored once, which needs equal jobs to have equal hashes;
    // the other two stay apart.
    const QSet<RenderJob> jobs{plain, emptyVariant, other, plain};
    EXPECT_EQ(jobs.size(), 3);
}

TEST(WidgetTarget, ParseSplitsAtTheFirstTilde) {
    // Only the first "~" splits, so "p~v~w" has the variant "v~w". Empty parts are skipped: "p~"
    // has no variant, and in "~v" the v becomes the page.
    const struct {
        const char* text;
        const char* page;
        std::optional<QString> variant;
    } cases[] = {{"p~v", "p", QStringLiteral("v")}, {"p", "p", std::nullopt},       {"p~", "p", std::nullopt},
                 {"~v", "v", std::nullopt},          {"p~v~w", "p", QStringLiteral("v~w")}, {"", "", std::nullopt},
                 {"~", "", std::nullopt}};
    for (const auto& c : cases) {
        const WidgetTarget target = WidgetTarget::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(target.pageID, QLatin1String(c.page)) << c.text;
        EXPECT_EQ(target.variant, c.variant) << c.text;
    }
    // The round trip is tried with two non-empty parts, since text ending in "~" parses to no
    // variant at all.
    const WidgetTarget target{QStringLiteral("page-1"), QStringLiteral("week_2")};
    EXPECT_EQ(WidgetTarget::parse(target.description()), target);
}

TEST(RenderJob, PageStateDefaultsToEmptyObject) {
    TemporaryContainer container;
    const RenderJob job{{QStringLiteral("P"), QStringLiteral("V")}, HTMLWidgetSize::small};
    const RenderJob plain{{QStringLiteral("P"), std::nullopt}, HTMLWidgetSize::small};
    EXPECT_EQ(job.loadState(), QStringLiteral("{}"));
    job.saveState(QStringLiteral("{\"n\":1}"));
    EXPECT_EQ(job.loadState(), QStringLiteral("{\"n\":1}"));
    // The variant's state must not show up under the plain job of the same page.
    EXPECT_EQ(plain.loadState(), QStringLiteral("{}"));
    job.saveState(QStringLiteral("{}"));
    EXPECT_EQ(job.loadState(), QStringLiteral("{}"));
}

}  // namespace render_job_test
