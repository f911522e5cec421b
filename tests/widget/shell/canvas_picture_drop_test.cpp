// Pictures dropped on the stage: which items become imports and in what order, the notice, the
// refusals, the temporary copy of image data, and the highlight as drawn.
#include "widget/shell/canvas_picture_drop.h"

#include "platform/foundation/temporary_pages.h"
#include "tests/support/event_wait.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/spring_animation.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <qcorotimer.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The editor model's side of a drop, as the editor's adapter will give it.
class RecordingPort final : public CanvasDropPort {
public:
    bool tryingOn = false;
    bool recordingOn = false;
    std::optional<QString> notice;
    // "target", "start <file>", "end <file>" in the order they happened.
    QStringList events;
    QStringList paths;
    // One entry for each path, taken before the import first waits. It shows that a temporary copy
    // was there when its import began, even if it is gone by the time the test looks.
    QList<bool> existedDuringImport;

    bool trying() const override { return tryingOn; }
    bool recording() const override { return recordingOn; }
    void setNotice(const QString& text) override { notice = text; }
    void setFileTargetToNew() override { events.append(QStringLiteral("target")); }
    // The path is taken by value, so the coroutine keeps its own copy while it is suspended. Start
    // and end are logged on either side of the wait: if two imports overlapped, a second "start"
    // would come before the first "end".
    QCoro::Task<void> importFile(QString path) override {
        const QString name = QFileInfo(path).fileName();
        events.append(QStringLiteral("start ") + name);
        paths.append(path);
        existedDuringImport.append(QFile::exists(path));
        // An import waits for its work; the next item must wait for it in turn.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        events.append(QStringLiteral("end ") + name);
    }
};

QPainterPath rectangle(const QRectF& bounds) {
    QPainterPath path;
    path.addRect(bounds);
    return path;
}

// A shown widget with the drop handling on it and a recording port behind it. Tests build a new
// one for each case, so events and notice begin empty.
struct Stage {
    QWidget widget;
    std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
    CanvasPictureDrop* drop;

    Stage() {
        // With springs off, a test can grab the widget right after an event without waiting for
        // movement to settle. The switch is static, and nothing here turns it on again.
        traykit::SpringAnimation::setAnimationsEnabled(false);
        widget.resize(420, 300);
        drop = new CanvasPictureDrop(&widget, port, rectangle);
        widget.show();
    }

    // Drags the data in and drops it, as a drag does; waits until every item is handled. Whether
    // the drop was accepted.
    bool dropData(QMimeData* data) {
        // Set up before the events are sent, because the signal may come while the drop is still
        // being delivered. wait() looks only for a further signal, hence the isEmpty check first.
        // A timeout also returns false, so an accepted drop that never finishes fails the caller's
        // assertion.
        QSignalSpy handled(drop, &CanvasPictureDrop::dropHandled);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &enter);
        QDropEvent event(QPointF(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
        if (!event.isAccepted()) return false;
        return !handled.isEmpty() || handled.wait(kEventWaitMs);
    }
};

// The caller owns the result and must keep it until the drop is handled, as the drag events hold
// only the pointer.
QMimeData* filesData(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

}  // namespace

TEST(CanvasPictureDrop, FilesBecomeImportsOneAtATimeAndOnlyPicturesCount) {
    QTemporaryDir folder;
    for (const char* name : {"a.png", "b.jpg", "c.svg", "notes.txt", "d.heic"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        // Opening for writing is enough to create the file. They all stay empty, so the choice of
        // pictures here cannot rest on their content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The target is set anew before every import, not once for each drop. The notice appears only
    // when nothing in the drop is a picture: notes.txt alone brings it, while notes.txt with a.png
    // imports the picture and says nothing about the other file.
    struct Case {
        QStringList files;
        QStringList events;
        bool notice;
    };
    const Case cases[] = {
        {{"a.png", "b.jpg", "c.svg"},
         {"target", "start a.png", "end a.png", "target", "start b.jpg", "end b.jpg", "target", "start c.svg", "end c.svg"},
         false},
        {{"notes.txt"}, {}, true},
        {{"notes.txt", "a.png"}, {"target", "start a.png", "end a.png"}, false},
        // Typed as a picture by its name; the import decides by content.
        {{"d.heic"}, {"target", "start d.heic", "end d.heic"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        Stage stage;
        QStringList paths;
        for (const QString& file : c.files) paths.append(folder.filePath(file));
        std::unique_ptr<QMimeData> data(filesData(paths));
        // Even the drop with no picture is accepted; it ends in a notice, not in a refusal.
        ASSERT_TRUE(stage.dropData(data.get()));
        EXPECT_EQ(stage.port->events, c.events);
        EXPECT_EQ(stage.port->notice, c.notice ? std::optional(CanvasPictureDrop::noPicturesNotice) : std::nullopt);
    }
    EXPECT_EQ(CanvasPictureDrop::noPicturesNotice, QStringLiteral("Only pictures can go on the widget: PNG, JPEG or SVG."));
}

TEST(CanvasPictureDrop, ImageDataIsCopiedToThePrivateFolderAndRemovedAfterItsImport) {
    Stage stage;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    auto data = std::make_unique<QMimeData>();
    data->setImageData(image);
    // As a browser drags a picture: its web link, which gives no file, and the image.
    data->setUrls({QUrl(QStringLiteral("https://example.invalid/photo.png"))});
    ASSERT_TRUE(stage.dropData(data.get()));

    // One import, from the image data; the web link must not add a second.
    ASSERT_EQ(stage.port->paths.size(), 1);
    const QFileInfo copy(stage.port->paths.first());
    EXPECT_TRUE(stage.port->existedDuringImport.first());
    // A UUID in capitals, in groups of 8, 4, 4, 4 and 12, then the fixed ending, so two copies do
    // not share a name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}-image\\.png$"))
                    .match(copy.fileName())
                    .hasMatch())
        << copy.fileName().toStdString();
    EXPECT_EQ(copy.absolutePath(), QFileInfo(*TemporaryPages::folder()).absoluteFilePath());
    // dropData returned after the drop was handled, so the copy must be gone by now.
    EXPECT_FALSE(QFile::exists(copy.filePath()));
    EXPECT_FALSE(stage.port->notice);
}

TEST(CanvasPictureDrop, DropsAreRefusedInTryModeAndWhileRecording) {
    QTemporaryDir folder;
    QFile(folder.filePath(QStringLiteral("a.png"))).open(QIODevice::WriteOnly);
    // One mode at a time, which shows that either is enough to refuse a drop.
    for (const bool trying : {true, false}) {
        Stage stage;
        stage.port->tryingOn = trying;
        stage.port->recordingOn = !trying;
        std::unique_ptr<QMimeData> data(filesData({folder.filePath(QStringLiteral("a.png"))}));
        EXPECT_FALSE(stage.dropData(data.get()));
        // An import started by mistake might only run from the event loop, so queued work is let
        // through before checking that nothing happened.
        ASSERT_TRUE(waitForQueuedWork());
        EXPECT_TRUE(stage.port->events.isEmpty());
        EXPECT_FALSE(stage.port->notice);
    }
}

TEST(CanvasPictureDrop, TheHighlightShowsForFilesAndImagesOnlyAndDrawsADashedBorder) {
    Stage stage;
    stage.widget.show();
    // Taken before any drag, to compare the tint with.
    const QImage before = stage.widget.grab().toImage();

    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent textEnter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&stage.widget, &textEnter);
    EXPECT_FALSE(stage.drop->over());
    EXPECT_FALSE(stage.drop->highlight()->isVisible());

    // The test does not create this file: entering with a picture's path is enough to show the
    // highlight.
    std::unique_ptr<QMimeData> file(filesData({QStringLiteral("/tmp/a.png")}));
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, file.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&stage.widget, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(stage.drop->over());
    EXPECT_TRUE(stage.drop->highlight()->isVisible());

    const QImage after = stage.widget.grab().toImage();
    // QImage::save does not make missing folders.
    QDir().mkpath(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/shell"));
    after.save(QStringLiteral(WIDGET_TEST_PICTURES_DIR "/shell/picture-drop-highlight.png"));
    // Tinted inside.
    EXPECT_NE(after.pixelColor(40, 150), before.pixelColor(40, 150));
    // The top border: dashes of 8 and gaps of 6 from the left edge.
    const qreal scale = after.devicePixelRatio();
    // Lengths of the stretches along the border in device pixels, dash first. Starting with pink
    // set to true means that a border beginning with a gap records a dash of length 0, which fails
    // the check for 8.
    QList<int> runs;
    bool pink = true;
    int run = 0;
    // 140 points hold ten periods of 8 + 6. The stretch still open at the end is never appended,
    // so a length cut off by the limit is not measured.
    for (int x = 0; x < int(140 * scale); ++x) {
        const QColor c = after.pixelColor(x, int(1 * scale));
        // Loose limits, so that a pink blended with what lies under it still counts.
        const bool isPink = c.red() > 200 && c.green() < 120 && c.blue() > 80;
        if (isPink == pink) {
            ++run;
        } else {
            runs.append(run);
            run = 1;
            pink = isPink;
        }
    }
    ASSERT_GE(runs.size(), 6);
    // Even entries are dashes and odd ones gaps. At scale 2 a dash of 16 pixels is 8 points; one
    // point of slack allows for softened edges.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(runs[i] / scale, i % 2 == 0 ? 8 : 6, 1) << i;

    // Leaving without a drop must clear both the state and the highlight.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&stage.widget, &leave);
    EXPECT_FALSE(stage.drop->over());
    EXPECT_FALSE(stage.drop->highlight()->isVisible());
}
