// Pictures of a web view proven to show the page as it is now, by the frame stamp
// (frame_stamp.h): the renderer's snapshots and the page tests' grabs both take them here.
#pragma once

#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class PageScriptCalls;
class QJsonArray;
class QQuickWindow;
class QWebEngineView;

class StampedGrabs : public QObject {
    Q_OBJECT
public:
    // How many frames a grab waits at most for the strip in both corners before it gives up.
    static constexpr int maximumFrames = 24;
    // How long a grab waits for a frame of a page that draws none before it looks again.
    static constexpr int quietLookMs = 50;

    // The view and its page's script calls outlive this object (make it their child).
    StampedGrabs(QWebEngineView* view, PageScriptCalls* scripts, QObject* parent);

    // The view's picture at its current size and zoom, proven by the strip in both corners: a
    // grab after each frame that reaches the view until one shows the strip in each corner with
    // its code; the second corner's pixels come from the grab of the first. After
    // `maximumFrames` frames (or for a picture too small for the two corners) it fails with
    // failed(), never with an older picture. The strip leaves the page right after, and the
    // grab ends once every script of the strip has answered. Counts the grabs in `grabs`.
    QCoro::Task<Result<QImage>> grab(int& grabs);

    // "The page's picture couldn't be taken." ("snapshotFailed").
    static Error failed();

Q_SIGNALS:
    // No script of the strip waits for its answer any more.
    void answered();

private:
    struct Placing;
    // Runs a script of the strip in the isolated world, counted in `waiting_` until it answers.
    void send(const QStringList& names, const QString& body, const QJsonArray& arguments,
              std::function<void(Result<QString>)> done);
    void place(const QJsonArray& arguments, const std::shared_ptr<Placing>& placing);
    // Counts the frames the view's scene draws from now on (again after the view replaced its
    // scene); gives the count so far.
    std::uint64_t watchRenders();
    QSize viewPixels() const;
    double viewScale() const;
    // Settles at the first of: the view's scene drawn again (a new frame of the page reached
    // it), or `quietLookMs`; without a scene, after two animation frames of the page. Fails when
    // the page navigates or its content process ends.
    QCoro::Task<Result<void>> nextFrame();

    QWebEngineView* view_;
    PageScriptCalls* scripts_;
    std::uint32_t code_ = 0;
    int waiting_ = 0;
    QPointer<QQuickWindow> watched_;
    QMetaObject::Connection rendered_;
    std::atomic<std::uint64_t> renders_ = 0;
};
