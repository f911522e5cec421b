// Pictures of a web view proven to show the page as it is now, by the frame stamp
// (frame_stamp.h): the renderer's snapshots and the page tests' grabs both take them here.
#pragma once

#include "platform/foundation/result.h"
#include "widget/render/bridge/frame_stamp.h"
#include "widget/render/bridge/page_script_calls.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QJsonArray;
class QQuickWindow;
class QWebEnginePage;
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

    // The strip's placement for the view's current pixels and scale, with fresh codes, as the
    // follow-up of the script call whose changes the next grab is to show: its first corner then
    // goes into the frame of those changes, with no round trip between. The next grab uses it
    // when that call answered ok, no other script was sent since and the view's pixels and scale
    // are still these; otherwise it places the strip itself. None for a picture too small for
    // the strip. An older armed placement is taken out first.
    std::optional<PageScriptCalls::FollowUp> arm();
    // Drops the armed placement: a strip it placed leaves the page (its call answered ok but no
    // grab follows). Nothing when none is armed.
    void disarm();

    // "The page's picture couldn't be taken." ("snapshotFailed").
    static Error failed();

Q_SIGNALS:
    // No script of the strip waits for its answer any more.
    void answered();

private:
    struct Placing;
    // An armed placement (arm()).
    struct Armed {
        QSize pixels;
        double scale = 0;
        frame_stamp::Layout layout;
        std::uint32_t topLeftCode = 0;
        std::uint32_t bottomRightCode = 0;
        // The scene's frames counted from the arm on.
        QPointer<QQuickWindow> window;
        std::uint64_t renders = 0;
        std::uint64_t generation = 0;
        // The number of the call whose ok answer placed the strip; none while it has not answered.
        std::optional<std::uint64_t> placedBy;
    };
    // The follow-up of an armed call has answered.
    void armedCallSettled(std::uint64_t generation, bool ran, std::uint64_t number);
    // Takes the strip out of the page (no answer).
    void sendRemoval();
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

    // The next code, kept among the codes issued last.
    std::uint32_t freshCode();
    // Whether the strip area of `corner` in the patch reads as one of the codes issued last.
    bool showsIssuedCode(const QImage& patch, const frame_stamp::Layout& layout, frame_stamp::Corner corner) const;

    QWebEngineView* view_;
    PageScriptCalls* scripts_;
    std::uint32_t code_ = 0;
    // No code reads as the initial value.
    std::array<std::uint32_t, 8> issued_;
    std::size_t issuedNext_ = 0;
    int waiting_ = 0;
    QPointer<QQuickWindow> watched_;
    QMetaObject::Connection rendered_;
    // Draws the watched scene as soon as a frame of the page reaches it (a child of the scene).
    QPointer<QObject> promptDraw_;
    std::atomic<std::uint64_t> renders_ = 0;
    std::optional<Armed> armed_;
    std::uint64_t armings_ = 0;
    bool grabbing_ = false;
    QPointer<QWebEnginePage> navigationWatched_;
};
