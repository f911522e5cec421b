// Pictures of a web view proven to show the page as it is now, by the frame stamp
// (frame_stamp.h): the renderer's snapshots and the page tests' grabs both take them here.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSize>

#include <cstdint>

class PageScriptCalls;
class QWebEngineView;

class StampedGrabs : public QObject {
    Q_OBJECT
public:
    // How many frames a grab waits at most for the strip in both corners before it gives up.
    static constexpr int maximumFrames = 24;

    // The view and its page's script calls outlive this object (make it their child).
    StampedGrabs(QWebEngineView* view, PageScriptCalls* scripts, QObject* parent);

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
    QSize viewPixels() const;
    double viewScale() const;
    // Settles at the first of: the view's scene drawn again (a new frame of the page reached
    // it), or two animation frames of the page.
    QCoro::Task<Result<void>> nextFrame();

    QWebEngineView* view_;
    PageScriptCalls* scripts_;
    std::uint32_t code_ = 0;
};
