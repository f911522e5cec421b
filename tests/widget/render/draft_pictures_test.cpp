// Draft-page pictures in the real engine: the placeholder photo, two calls at once drawn at
// small, medium and large, a cancelled draw, no container, and no draft file left behind.
#include "platform/foundation/cancellation.h"
#include "platform/foundation/shared_container.h"
#include "platform/widgetcenter/widget_center.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "widget/pages/widget_json.h"
#include "widget/render/bridge/draft_pictures.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/refresh_log.h"

#include <QDir>
#include <QEvent>
#include <QResizeEvent>
#include <QWebEngineView>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace draft_pictures_test {

// Another prefix gives a null image, whose size is 0 × 0, so the size checks of the callers also
// prove the data URL's type.
QImage imageOf(const QString& dataURL, const QString& prefix) {
    if (!dataURL.startsWith(prefix)) return {};
    return QImage::fromData(QByteArray::fromBase64(dataURL.mid(prefix.size()).toLatin1()));
}

pages::WidgetJSON envelope(const QString& name) {
    pages::WidgetJSON widget;
    widget.name = name;
    widget.document = VisualWidgetDocument::makeNew();
    return widget;
}

// A missing folder gives an empty list as well, so a test that relies on emptiness may have to
// check that the folder exists.
QStringList draftFiles(const TemporaryContainer& container) {
    return QDir(container.path("Drafts")).entryList({QStringLiteral("ai-picture-*")}, QDir::Files);
}

QCoro::Task<std::pair<QList<API::Picture>, QList<API::Picture>>> twoAtOnce() {
    // A QCoro task starts running when it is called, not when it is awaited. Both draws are
    // therefore under way before the first co_await.
    QCoro::Task<QList<API::Picture>> first = saveDraftPage(envelope("First"), QStringLiteral("dark"));
    QCoro::Task<QList<API::Picture>> second = saveDraftPage(envelope("Second"), QStringLiteral("light"));
    QList<API::Picture> firstPictures = co_await first;
    QList<API::Picture> secondPictures = co_await second;
    co_return std::pair{firstPictures, secondPictures};
}

class DraftPictures : public ::testing::Test {
protected:
    // Fixes the screen at 1512 × 982 points and scale 2, so the expected pixel sizes do not depend
    // on the machine. TearDown takes the setting back for later tests.
    void SetUp() override { DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2); }
    void TearDown() override { DeviceMetricsTesting::reset(); }
    TemporaryContainer container;
};

TEST(DraftDocument, PhotosBecomeThePlaceholderButSVGStays) {
    const QImage grey = imageOf(placeholderPhoto(), QStringLiteral("data:image/png;base64,"));
    ASSERT_EQ(grey.size(), QSize(8, 8));
    EXPECT_EQ(grey.pixelColor(4, 4).alpha(), 255);
    // The channel may be off by 1, but red and blue must match exactly, as in a grey.
    EXPECT_NEAR(grey.pixelColor(4, 4).red(), 140, 1);
    EXPECT_EQ(grey.pixelColor(4, 4).red(), grey.pixelColor(4, 4).blue());

    VisualWidgetDocument document;
    const QString svg = QStringLiteral("data:image/svg+xml;base64,PHN2Zy8+");
    document.photos = {{"jpeg", "data:image/jpeg;base64,/9j/"}, {"png", "data:image/png;base64,iVBO"}, {"svg", svg}};
    // Photos keep their keys and only the values change, so whatever refers to a photo by key
    // still finds one.
    const VisualWidgetDocument draft = draftDocument(document);
    EXPECT_EQ(draft.photos.value("jpeg"), placeholderPhoto());
    EXPECT_EQ(draft.photos.value("png"), placeholderPhoto());
    EXPECT_EQ(draft.photos.value("svg"), svg);
    // Equal addresses show that the function returns a reference to one stored string and does not
    // build a new one for each call.
    EXPECT_EQ(&placeholderPhoto(), &placeholderPhoto());
}

TEST_F(DraftPictures, TwoCallsAtOnceEachGetThreeJPEGs) {
    const auto [first, second] = runTask(twoAtOnce());
    for (const QList<API::Picture>& pictures : {first, second}) {
        // Stops the test on a wrong count, since the lines below index the list directly.
        ASSERT_EQ(pictures.size(), 3);
        EXPECT_EQ(pictures[0].size, "small");
        EXPECT_EQ(pictures[1].size, "medium");
        EXPECT_EQ(pictures[2].size, "large");
        const QImage medium = imageOf(pictures[1].image, QStringLiteral("data:image/jpeg;base64,"));
        EXPECT_EQ(medium.size(), QSize(688, 328));  // 344 × 164 points at scale 2
        EXPECT_FALSE(medium.hasAlphaChannel());
    }
    // Shows that the folder was made, so the empty listing that follows means the draft files were
    // removed and not that none could be listed.
    EXPECT_TRUE(QDir(container.path("Drafts")).exists());
    EXPECT_TRUE(draftFiles(container).isEmpty());
}

TEST_F(DraftPictures, ACancelledDrawGivesNothingAndLeavesNoFile) {
    CancellationToken tie;
    // Cancelled before the call starts, so not even the first size may be drawn.
    tie.cancel();
    const QList<API::Picture> pictures = runTask(saveDraftPage(envelope("Cancelled"), QStringLiteral("light"), tie));
    EXPECT_TRUE(pictures.isEmpty());
    EXPECT_TRUE(draftFiles(container).isEmpty());
}

// Cancels the tie once the preview view takes the medium size's wide frame: medium is still
// drawn, large is not.
class CancelAtMedium : public QObject {
public:
    explicit CancelAtMedium(CancellationToken tie) : tie_(std::move(tie)) {}
    // Gives false for each event, so the view still handles its resize and the medium picture can
    // be drawn at all.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            // Looks for a frame more than one and a half times as wide as high. Medium is 344 ×
            // 164, and 164 × 3 / 2 is 246, so 344 trips it; a square frame does not.
            if (size.width() > size.height() * 3 / 2) tie_.cancel();
        }
        return false;
    }

private:
    CancellationToken tie_;
};

TEST_F(DraftPictures, ASizeThatDoesNotDrawIsLeftOut) {
    CancellationToken tie;
    // The watcher keeps its own copy of the token. The test rests on copies sharing one state: a
    // cancel through the watcher's copy must reach the one given to the draw.
    CancelAtMedium watcher(tie);
    QWebEngineView* view = HTMLWidgetRenderer::previews().webView();
    view->installEventFilter(&watcher);
    const QList<API::Picture> pictures = runTask(saveDraftPage(envelope("Two"), QStringLiteral("light"), tie));
    // Taken off as soon as the draw ends, so that later resizes of this view no longer reach the
    // watcher.
    view->removeEventFilter(&watcher);
    // The cancelled size is left out without a gap or an empty entry, and the pictures already
    // drawn are kept in order.
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].size, "small");
    EXPECT_EQ(pictures[1].size, "medium");
    EXPECT_TRUE(draftFiles(container).isEmpty());
}

// Does not use the fixture, which would set up a container. The override is reset before the
// check, so it is gone whatever the result.
TEST(DraftPicturesWithoutContainer, GiveAnEmptyList) {
    SharedContainer::setUnavailableForTesting();
    const QList<API::Picture> pictures = runTask(saveDraftPage(envelope("Nowhere"), QStringLiteral("light")));
    SharedContainer::resetForTesting();
    EXPECT_TRUE(pictures.isEmpty());
}

TEST_F(DraftPictures, PhotosChangedReloadsAndLogs) {
    // An earlier line, so that the newest-first order decides which line is read.
    appendRefreshLog(QStringLiteral("Earlier line"));
    // The counter may have moved before this test, so only the step of one is checked and not its
    // value.
    const qint64 before = WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget"));
    photosChanged();
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget")), before + 1);
    const QStringList log = readRefreshLog();
    // Exactly two lines: the earlier one and a single one from photosChanged.
    ASSERT_EQ(log.size(), 2);
    // Compares only the end of the line, so the test does not depend on what the log puts before
    // the message.
    EXPECT_TRUE(log.first().endsWith(QStringLiteral("  Photos changed: reload requested"))) << log.first().toStdString();
    EXPECT_TRUE(log.last().endsWith(QStringLiteral("Earlier line"))) << log.last().toStdString();
}

}  // namespace draft_pictures_test
