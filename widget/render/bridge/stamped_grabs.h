// Pictures of a web view proven to show the page as it is now, by the frame stamp
// (frame_stamp.h): the renderer's snapshots and the page tests' grabs both take them here.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class PageScriptCalls;
class QWebEngineView;

class StampedGrabs : public QObject {
    Q_OBJECT
public:
    // How many frames a grab waits at most for the strip in both corners before it gives up.
    static constexpr int maximumFrames = 24;

    // The view and its page's script calls outlive this object (make it their child).
    StampedGrabs(QWebEngineView* view, PageScriptCalls* scripts, QObject* parent);

    // Runs a call in the page's world and, as soon as it has answered in the page, places the
    // strip from the next animation frame on, without a round trip to the host. The
    // placement serves the next grab if nothing reached the page in between (no other script,
    // load or ended process, the view's pixels and scale the same, no forget()).
    QCoro::Task<Result<QString>> runPlacing(QStringList names, QString body, QJsonArray arguments);

    // Something the page's scripts do not see changed the view (its background colour): a
    // placement made before no longer proves anything.
    void forget() { placed_.reset(); }

    // The view's picture at its current size and zoom, proven by the strip in both corners: a
    // grab after each frame that reaches the view until one shows the strip in each corner with
    // its code; the second corner's pixels come from the grab of the first. After
    // `maximumFrames` frames (or for a picture too small for the two corners) it fails with
    // failed(), never with an older picture. The strip leaves the page right after. Counts the
    // grabs in `grabs`.
    QCoro::Task<Result<QImage>> grab(int& grabs);

    // "The page's picture couldn't be taken." ("snapshotFailed").
    static Error failed();

private:
    // The strip as a call's follow-up placed it.
    struct Placed {
        quint64 turn = 0;
        QSize pixels;
        double scale = 0;
        std::uint32_t topLeft = 0;
        std::uint32_t bottomRight = 0;
    };

    QSize viewPixels() const;
    double viewScale() const;
    // Settles at the first of: the view's scene drawn again (a new frame of the page reached
    // it), or two animation frames of the page.
    QCoro::Task<Result<void>> nextFrame();

    QWebEngineView* view_;
    PageScriptCalls* scripts_;
    std::uint32_t code_ = 0;
    std::optional<Placed> placed_;
};
