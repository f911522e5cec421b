// The render jobs of the placed widgets, from a registry written by the test: kinds, every
// family, content and its absence, variant fill-in, duplicates, and hostile ids that give no
// job and touch no file.
#include "platform/foundation/shared_container.h"
#include "platform/widgetcenter/widget_center.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/render_warnings.h"
#include "widget/pages/page_store.h"
#include "widget/render/desktop/installed_render_jobs.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace installed_render_jobs_test {

// The argument is the raw JSON inside the variants array, so an empty text gives a page with no
// variants and a list of objects is pasted in as it stands.
QString pageWithVariants(const QString& variants) {
    return QStringLiteral("<html><body><script type=\"application/json\" id=\"widget-manifest\">"
                          "{\"sources\":[],\"variants\":[%1]}</script></body></html>")
        .arg(variants);
}

RenderJob job(const QString& page, const std::optional<QString>& variant, HTMLWidgetSize size) {
    return RenderJob{WidgetTarget{page, variant}, size};
}

// Every file under the container with its size and modification time.
QStringList containerFiles(const QString& root) {
    QStringList files;
    // Hidden files are included so that a leftover whose name starts with a dot would be noticed
    // too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Size and time stand beside the path so that a file rewritten in place also changes the
        // list, not just one added or removed.
        files.append(info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                     QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    // The directory iterator promises no order, so two lists can be compared only after sorting.
    files.sort();
    return files;
}

class InstalledRenderJobs : public ::testing::Test {
protected:
    void writeRegistry(const QByteArray& bytes) {
        const auto folder = SharedContainer::folder(QStringLiteral("WidgetCenter"));
        ASSERT_TRUE(folder);
        ASSERT_TRUE(writeFileAtomically(container.path(QString::fromLatin1(WidgetCenter::registryFile)), bytes));
    }
    void writeWidgets(const QJsonArray& widgets) {
        writeRegistry(QJsonDocument(QJsonObject{{"widgets", widgets}}).toJson(QJsonDocument::Compact));
    }
    // Without content the key is left out of the entry, which is a different input from an empty
    // text; the tests use both. Every entry carries the same id, so the jobs can't depend on it
    // being unique.
    static QJsonObject widget(const char* family, const std::optional<QString>& content,
                              const char* kind = "HTMLSnapshotWidget") {
        QJsonObject entry{{"id", "h"}, {"kind", kind}, {"family", family}};
        if (content)
            entry.insert("content", *content);
        return entry;
    }

    TemporaryContainer container;
};

TEST_F(InstalledRenderJobs, OneJobPerPlacedWidgetInRegistryOrder) {
    ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-plain"), "Plain", pageWithVariants("")));
    ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-looks"), "Looks",
                                  pageWithVariants(R"({"id":"a","title":"A"},{"id":"b","title":"B"})")));
    // Twelve entries give six jobs. The second, sixth and last repeat an earlier job once variants
    // and defaults are filled in, and the three with another kind, an accessory family or a family
    // in the wrong case are dropped.
    writeWidgets({
        widget("systemSmall", "p-plain"),
        widget("systemSmall", "p-plain"),          // the same job again
        widget("systemMedium", "p-plain"),         // the same page at another size
        widget("systemLarge", "p-looks"),          // the first variant filled in
        widget("systemExtraLarge", "p-looks~b"),   // a chosen variant stays
        widget("systemLarge", "p-looks~a"),        // equal to the filled-in job
        widget("systemExtraLargePortrait", "p-gone"),
        widget("systemSmall", "p-plain", "OtherWidget"),
        widget("accessoryCircular", "p-plain"),
        widget("systemmedium", "p-plain"),
        widget("systemMedium", std::nullopt),      // not configured: the default target
        widget("systemMedium", QString()),
    });
    // Jobs stand in the order of their first appearance. The page that was never saved still gets
    // one, without a variant, since there is no manifest to take a first variant from.
    const QList<RenderJob> expected{
        job("p-plain", std::nullopt, HTMLWidgetSize::small),
        job("p-plain", std::nullopt, HTMLWidgetSize::medium),
        job("p-looks", "a", HTMLWidgetSize::large),
        job("p-looks", "b", HTMLWidgetSize::extraLarge),
        job("p-gone", std::nullopt, HTMLWidgetSize::extraLargePortrait),
        // The newest saved page with its first variant.
        job("p-looks", "a", HTMLWidgetSize::medium),
    };
    EXPECT_EQ(installedRenderJobs(), expected);
}

TEST_F(InstalledRenderJobs, WithoutSavedPagesAnUnconfiguredWidgetShowsTheUnconfiguredPage) {
    writeWidgets({widget("systemSmall", std::nullopt)});
    EXPECT_EQ(installedRenderJobs(), QList{job("unconfigured", std::nullopt, HTMLWidgetSize::small)});
}

TEST_F(InstalledRenderJobs, HostileIdsGiveNoJobAndTouchNoFile) {
    ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-plain"), "Plain", pageWithVariants("")));
    // Eight ids that could leave the pages folder or break the id's form: path steps, an absolute
    // path, a space, a slash in the variant, a letter outside ASCII and a second tilde.
    const char* hostile[] = {"../Pages/p-plain", "p-plain~../../x", "/etc/passwd", "p plain", "p-plain~a/b",
                             "p-plain~\xc3\xa9", "..", "p-plain~a~b"};
    // One good entry goes first, to show that the bad ones after it are skipped without losing the
    // rest.
    QJsonArray widgets{widget("systemSmall", "p-plain")};
    for (const char* id : hostile)
        widgets.append(widget("systemMedium", QString::fromUtf8(id)));
    // One character past each limit: 65 for a page id where 64 are allowed, and 41 for a variant
    // where 40 are.
    widgets.append(widget("systemLarge", QString(65, QLatin1Char('p'))));
    widgets.append(widget("systemLarge", QStringLiteral("p-plain~") + QString(41, QLatin1Char('v'))));
    writeWidgets(widgets);

    // Taken after the registry is written, because that write changes the container itself.
    const QStringList before = containerFiles(container.root());
    const RenderWarnings warnings;
    EXPECT_EQ(installedRenderJobs(), QList{job("p-plain", std::nullopt, HTMLWidgetSize::small)});
    EXPECT_EQ(containerFiles(container.root()), before);
    // All bad entries share one line: eight from the list and two overlong ones make the 10 it
    // starts with.
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().startsWith(QStringLiteral("10 installed widgets"))) << warnings.lines().first().toStdString();

    // Ids at their limits are still good.
    writeWidgets({widget("systemSmall", QString(64, QLatin1Char('p')) + QStringLiteral("~") + QString(40, 'v'))});
    // The id is split at the tilde into page and variant; neither part needs a saved page behind
    // it.
    EXPECT_EQ(installedRenderJobs(),
              QList{job(QString(64, QLatin1Char('p')), QString(40, QLatin1Char('v')), HTMLWidgetSize::small)});
}

TEST_F(InstalledRenderJobs, AnUnreadableRegistryGivesNoJobs) {
    // Nothing has been written yet, so this is the case of a registry file that doesn't exist.
    EXPECT_TRUE(installedRenderJobs().isEmpty());
    // In turn: no JSON at all, an array at the top, widgets that aren't a list, and no widgets
    // key. Each counts as an empty registry.
    const char* broken[] = {"not json", "[]", "{\"widgets\":{}}", "{}"};
    for (const char* bytes : broken) {
        writeRegistry(bytes);
        EXPECT_TRUE(installedRenderJobs().isEmpty()) << bytes;
    }
}

}  // namespace installed_render_jobs_test
