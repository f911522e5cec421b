// What the render-road and tap-intent tests share: a page with tap areas for a source action,
// a failing source action and a page action, pages saved in a temporary container, the
// registry of placed widgets, a fake weather source as the application's hub, and the refresh log
// without its times.
#pragma once

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/shared_container.h"
#include "platform/widgetcenter/widget_center.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/temporary_container.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/refresh_log.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace render_road {

// The three tap areas share one row, 8 to 38 px from the top, and span 8–48, 56–96 and 104–144 px
// from the left, so a tap at x = 76 hits only the failing action. The label shows W.reason, then a
// space and W.action when there is one, which makes the cause of a render readable in the page.
// The manifest's "weather" must stay equal to the key set in useSource.
inline constexpr char tapPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; font: 700 20px sans-serif; background: #F2F2F7; }
  .tap { position: absolute; top: 8px; width: 40px; height: 30px; background: #8E8E93; }
</style></head><body>
<script type="application/json" id="widget-manifest">{"sources":["weather"]}</script>
<div class="tap" style="left: 8px" data-action="weather.toggle:7"></div>
<div class="tap" style="left: 56px" data-action="weather.fail:1"></div>
<div class="tap" style="left: 104px" data-action="ve-next"></div>
<div id="label" style="position: absolute; left: 8px; bottom: 8px"></div>
<script>
window.__vePrepareFonts = async function (W) {};
window.renderWidget = function (W) {
  document.getElementById('label').textContent = W.reason + (W.action ? ' ' + W.action : '');
};
</script></body></html>
)HTML";

// The manifest and the font step match tapPage, so what sets this page apart is renderWidget,
// which throws on each call.
inline constexpr char brokenPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"></head><body>
<script type="application/json" id="widget-manifest">{"sources":["weather"]}</script>
<script>
window.__vePrepareFonts = async function (W) {};
window.renderWidget = function (W) { throw new Error('broken'); };
</script></body></html>
)HTML";

inline RenderJob smallJob(const QString& pageID) { return RenderJob{WidgetTarget{pageID, std::nullopt}, HTMLWidgetSize::small}; }

// Every file under the root with its size and modification time.
inline QStringList filesUnder(const QString& root) {
    QStringList files;
    // Hidden files count too, but folders themselves are not listed, so a new empty folder leaves
    // the result as it was.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.append(info.filePath() + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                     QString::number(info.lastModified().toMSecsSinceEpoch()));
    }
    // QDirIterator promises no order. Sorting lets two snapshots be compared directly: equal lists
    // mean the same paths, sizes and times.
    files.sort();
    return files;
}

// The refresh log's texts, newest first, without the time and its two spaces.
inline QStringList refreshLogTexts() {
    QStringList texts;
    // The cut of 14 is 12 characters of time plus the two spaces. A shorter line gives an empty
    // text instead of being dropped, so the count still matches the log.
    for (const QString& line : readRefreshLog())
        texts.append(line.mid(14));
    return texts;
}

class RenderRoadTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
    // TearDown.
    void SetUp() override {
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
        useSource(std::chrono::milliseconds(0));
        for (const char* id : {"p-alpha", "p-beta"})
            ASSERT_TRUE(WidgetPages::save(QString::fromLatin1(id), QStringLiteral("Page"), tapPage));
        ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-broken"), QStringLiteral("Broken"), brokenPage));
    }
    void TearDown() override {
        HTMLWidgetRenderer::clearDataLoadings();
        hub.reset();
        DeviceMetricsTesting::reset();
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }

    // SetUp installs a source without delay; a test can call this again to swap in a slower one.
    // The old hub goes first, then the loadings, before the new hub is set up.
    void useSource(std::chrono::milliseconds delay) {
        hub.reset();
        HTMLWidgetRenderer::clearDataLoadings();
        FakeOptions options;
        options.key = QStringLiteral("weather");
        options.payload = QJsonObject{{"mode", "plain"}};
        options.delay = delay;
        Fake fake = makeFake(options);
        // Each call brings new counters, so a pointer copied from here earlier keeps showing the
        // previous source's counts.
        weather = fake.counters;
        hub.emplace(WidgetDataHub({fake.source}, TimelinePolicy({}, 86400, false, 18), std::chrono::seconds(8)));
    }
    // The list is built afresh on each call: "p-alpha" becomes widget "h-p-alpha" with content
    // "p-alpha", and earlier widgets are not carried over. A failed ASSERT ends only this method,
    // not the calling test.
    void placeSmallWidgets(const QStringList& pageIDs) {
        QJsonArray widgets;
        for (const QString& id : pageIDs)
            widgets.append(QJsonObject{{"id", "h-" + id}, {"kind", "HTMLSnapshotWidget"}, {"family", "systemSmall"},
                                       {"content", id}});
        ASSERT_TRUE(SharedContainer::folder(QStringLiteral("WidgetCenter")));
        ASSERT_TRUE(writeFileAtomically(container.path(QString::fromLatin1(WidgetCenter::registryFile)),
                                        QJsonDocument(QJsonObject{{"widgets", widgets}}).toJson(QJsonDocument::Compact)));
    }

    // Declared first and so destroyed last, after the hub and the counters.
    TemporaryContainer container;
    std::optional<ScopedApplicationDataHub> hub;
    std::shared_ptr<FakeCounters> weather;
};

}  // namespace render_road
