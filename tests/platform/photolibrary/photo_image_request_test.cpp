// Image requests decode a picture of the library at a target size off the GUI thread and resume
// their waiter once: with the picture, an unknown or unreadable picture, the time-out or the
// token's cancellation.
#include "photo_fixture.h"

#include "platform/photolibrary/library/photo_image_request.h"
#include "tests/support/event_wait.h"

#include <QPainter>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace photofixture;
using namespace std::chrono_literals;

namespace {

// Both helpers go through the index: a test writes its pictures, scans them, and then asks by id.
// A file replaced after the scan is therefore still known to the library, which lets the tests
// below reach the decoding errors.
class PhotoImageRequestTest : public PhotoLibraryTest {
protected:
    // Hashes the canonical path, which Qt gives as empty for a missing file, so something has to
    // exist at the path when this is called. A named pipe put in the picture's place keeps the id.
    QString idOf(const QString& path) const { return photoLibraryId(QFileInfo(path).canonicalFilePath()); }
    Result<QImage> request(PhotoLibrary& library, const QString& path, QSize target, CancellationToken token = {},
                           ContinuousClock::Duration timeout = 20s) {
        return runTask(library.requestImage(idOf(path), target, timeout, std::move(token)));
    }
};

// Opens and closes the writing end of a named pipe once a reader waits on it, so that a decode
// blocked in open() ends, whatever the test's assertions did.
class PipeRelease {
public:
    explicit PipeRelease(QString path) : path_(std::move(path)) {}
    ~PipeRelease() { release(); }
    bool release() {
        // Makes a second call harmless. After a release in the test body, the destructor would
        // otherwise wait for a reader that no longer comes, until kEventWaitMs had run out.
        if (released_) return true;
        const QByteArray name = QFile::encodeName(path_);
        released_ = QTest::qWaitFor([&] {
            // With O_NONBLOCK, opening a pipe for writing fails while no reader has it open, so
            // the attempt is repeated until the decode has reached its open(). Without the flag
            // this thread would block itself. Closing at once gives the reader an end of file with
            // no bytes.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) return false;
            ::close(fd);
            return true;
        }, kEventWaitMs);
        return released_;
    }

private:
    QString path_;
    bool released_ = false;
};

// A picture in the index whose file is then replaced by a named pipe: its decode waits in open().
QString replaceByPipe(const QString& path) {
    // The name has to be free, since mkfifo fails on an existing one. No scan may follow before
    // the request, or the index would no longer describe the old picture.
    EXPECT_TRUE(QFile::remove(path));
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

TEST_F(PhotoImageRequestTest, DecodesEachFormatToFitTheTargetWithItsOrientationApplied) {
    QImage withAlpha(400, 300, QImage::Format_ARGB32);
    withAlpha.fill(Qt::transparent);
    // Left half red, right half transparent. The painter is a temporary that ends with this
    // statement, so painting is finished before the image is saved.
    QPainter(&withAlpha).fillRect(0, 0, 200, 300, Qt::red);
    struct Case {
        const char* name;
        QString path;
        QSize target;
        QSize expected;
    };
    const QString turned = writePicture(picture(QStringLiteral("turned.jpg")), QSize(4032, 3024));
    // Orientation 6 is a quarter turn: 4032x3024 as stored is shown as 3024x4032, and dividing
    // both sides by 2.8 gives exactly the 1080x1440 of the first case.
    writeTags(turned, {{"Exif.Image.Orientation", "6"}});
    const QString png = picture(QStringLiteral("alpha.png"));
    ASSERT_TRUE(withAlpha.save(png));
    const QString gif = picture(QStringLiteral("moving.gif"));
    writeFile(gif, animatedGif);
    const QString webp = writePicture(picture(QStringLiteral("photo.webp")), QSize(300, 200), "webp");
    // The smaller of the two ratios decides. The 300x200 webp in 600x100 could double in width but
    // must halve in height, so it becomes 150x100. The one-pixel GIF stays at 1x1 in a 10x10
    // target.
    const std::vector<Case> cases{
        {"jpeg turned upright", turned, QSize(1080, 1440), QSize(1080, 1440)},
        {"png with alpha", png, QSize(200, 200), QSize(200, 150)},
        {"animated gif, never enlarged", gif, QSize(10, 10), QSize(1, 1)},
        {"webp", webp, QSize(150, 150), QSize(150, 100)},
        {"target of another shape", webp, QSize(600, 100), QSize(150, 100)},
    };
    auto library = scannedLibrary();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Result<QImage> image = request(*library, test.path, test.target);
        ASSERT_TRUE(image.has_value()) << image.error().message.toStdString();
        EXPECT_EQ(image->size(), test.expected);
    }
    const Result<QImage> alpha = request(*library, png, QSize(200, 200));
    EXPECT_TRUE(alpha->hasAlphaChannel());
    // At half size the red part ends at x = 100, so x = 150 lies in the transparent half and x =
    // 10 in the red one.
    EXPECT_EQ(qAlpha(alpha->pixel(150, 10)), 0);
    EXPECT_EQ(qAlpha(alpha->pixel(10, 10)), 255);
}

TEST_F(PhotoImageRequestTest, DecodeSizeFitsTheTurnedTargetAndNeverEnlarges) {
    struct Case {
        QSize stored;
        QSize target;
        bool turned;
        QSize expected;
    };
    // Stored and expected sizes are in the file's own orientation, the target in the shown one.
    // For a turned picture the target's sides are swapped first, so 1080x1440 asks the decoder for
    // 1440x1080. 3000x1000 in 300x300 is limited by its width, a factor of 0.1, and gives 300x100.
    const std::vector<Case> cases{
        {QSize(4032, 3024), QSize(1080, 1440), true, QSize(1440, 1080)},
        {QSize(4032, 3024), QSize(1440, 1080), false, QSize(1440, 1080)},
        {QSize(12000, 9000), QSize(1440, 1080), false, QSize(1440, 1080)},
        {QSize(800, 600), QSize(1440, 1080), false, QSize(800, 600)},
        {QSize(3000, 1000), QSize(300, 300), false, QSize(300, 100)},
    };
    for (const Case& test : cases)
        EXPECT_EQ(photoimages::decodeSize(test.stored, test.target, test.turned), test.expected)
            << test.stored.width() << "x" << test.stored.height();
}

TEST_F(PhotoImageRequestTest, UnknownAndUnreadablePicturesFailWithTheirSentences) {
    const QString broken = writePicture(picture(QStringLiteral("broken.jpg")));
    auto library = scannedLibrary();
    // Overwritten after the scan, so that the id is still found and the failure comes from the
    // decoding.
    writeFile(broken, QByteArray("not a picture any more"));

    // The id has the right form, 32 hex digits, so it's the lookup that fails and not a check of
    // the form.
    const Result<QImage> unknown = runTask(library->requestImage(QStringLiteral("0123456789abcdef0123456789abcdef"), QSize(10, 10), 20s));
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().message, QStringLiteral("The picture is not in the photo library."));
    const Result<QImage> unreadable = request(*library, broken, QSize(10, 10));
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().message, QStringLiteral("The picture couldn't be read."));
}

TEST_F(PhotoImageRequestTest, AHugePictureDecodesScaledWithinTheAllocationLimit) {
    // Grey keeps the test's own picture small in memory; the decoder still meets 108 million pixels.
    QImage grey(12000, 9000, QImage::Format_Grayscale8);
    grey.fill(128);
    QDir().mkpath(pictures());
    const QString huge = picture(QStringLiteral("huge.jpg"));
    ASSERT_TRUE(grey.save(huge));
    // Frees the test's 108 million bytes before the library decodes the file.
    grey = QImage();
    auto library = scannedLibrary();
    const Result<QImage> image = request(*library, huge, QSize(1440, 1080));
    ASSERT_TRUE(image.has_value()) << image.error().message.toStdString();
    EXPECT_EQ(image->size(), QSize(1440, 1080));
}

TEST_F(PhotoImageRequestTest, ADecodeThatOutlastsTheTimeOutFailsOnceAndThePoolGoesOn) {
    const QString slow = writePicture(picture(QStringLiteral("slow.jpg")));
    const QString other = writePicture(picture(QStringLiteral("other.jpg")));
    auto library = scannedLibrary();
    // Declared after the library and so destroyed before it: if an assertion leaves the test
    // early, the blocked decode is let go while the library still exists.
    PipeRelease release(replaceByPipe(slow));

    const Result<QImage> late = request(*library, slow, QSize(10, 10), {}, 200ms);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().message, QStringLiteral("The picture took too long to read."));
    ASSERT_TRUE(release.release());  // the decode ends now, unread, and is dropped

    // A different picture is asked for, since slow.jpg is still a pipe and would block again.
    const Result<QImage> next = request(*library, other, QSize(10, 10));
    EXPECT_TRUE(next.has_value());
}

TEST_F(PhotoImageRequestTest, ARequestEndsWithTheCancellationErrorWhenItsTokenFires) {
    const QString slow = writePicture(picture(QStringLiteral("slow.jpg")));
    auto library = scannedLibrary();
    PipeRelease release(replaceByPipe(slow));
    CancellationToken token;
    // The timer can't fire before an event loop runs, by which time requestImage has been called,
    // so the token is cancelled during the request and not before it. The lambda holds a copy,
    // which means that copies of a token have to share their state.
    QTimer::singleShot(0, [token] { token.cancel(); });

    const Result<QImage> cancelled = request(*library, slow, QSize(10, 10), token);
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_EQ(cancelled.error(), cancellationError());
}

}  // namespace
