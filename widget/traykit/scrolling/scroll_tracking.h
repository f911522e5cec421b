// The scrolling aids: a tracker on a scroll area hands the area's visible region and a handle for
// scrolling it down to everything inside; a hider on each part sorts the part by that region,
// hides it from assistive technologies and from clicks when it is out of sight, and centres it
// when it takes focus near an edge; `VisualScrolledParts` puts hiders on a column's parts and
// reports where each part ends.
#pragma once

#include "widget/traykit/scrolling/scrolled_place.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariant>

#include <optional>

class QScrollArea;
class QWidget;

namespace traykit {

// The environment keys of the region and of the handle.
extern const QByteArray visualScrollViewportKey;
extern const QByteArray visualScrollRevealKey;

// Scrolls the tracked area; equal when it is the same area, whatever the handle.
struct VisualScrollReveal {
    QUuid scrollView;
    QPointer<QScrollArea> proxy;

    // Centres the widget inside the area whose scroll identity is `identity`, with the 0.5/0.85
    // spring when animated.
    void reveal(const QVariant& identity, bool animated = true) const;

    friend bool operator==(const VisualScrollReveal& a, const VisualScrollReveal& b) {
        return a.scrollView == b.scrollView;
    }
};

// What the nearest tracked scroll area around the widget publishes; none outside of any.
ScrollViewport visualScrollViewport(const QWidget* widget);
std::optional<VisualScrollReveal> visualScrollReveal(const QWidget* widget);

// The identity `reveal` looks for: the hider's own unless the caller set one first.
void setScrollIdentity(QWidget* widget, const QVariant& identity);
QVariant scrollIdentity(const QWidget* widget);

class ScrollViewportTracker final : public QObject {
    Q_OBJECT
public:
    // Tracks the area (and ends with it).
    explicit ScrollViewportTracker(QScrollArea* area);

    QUuid id() const { return id_; }
    // The area's visible frame in window coordinates, once measured.
    std::optional<QRectF> frame() const { return frame_; }
    // Measures again, publishes what changed and brings every part inside up to date.
    void measure();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* area_;
    QUuid id_;
    std::optional<QRectF> frame_;
    std::optional<QRectF> published_;
};

class ScrolledAwayHider final : public QObject {
    Q_OBJECT
public:
    // Watches the part (and ends with it).
    explicit ScrolledAwayHider(QWidget* part);

    QUuid id() const { return id_; }
    std::optional<ScrolledPlace> measured() const { return measured_; }
    // Reads the part's frame and the viewport again and places the part.
    void refresh();

Q_SIGNALS:
    // Only when the place changes.
    void placeChanged(traykit::ScrolledPlace place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeUpdate();
    void apply();
    void focusReveal();

    QWidget* part_;
    QUuid id_;
    std::optional<ScrolledPlace> measured_;
    // The newest frame and viewport seen; kept apart from `measured_` so recording them repaints nothing.
    struct Latest {
        std::optional<QRectF> frame;
        ScrollViewport viewport;
    } latest_;
    bool focused_ = false;
};

class VisualScrolledParts final : public QObject {
    Q_OBJECT
public:
    // Every widget of the column's layout is one part and gets a hider; with `reportsEnds` the
    // parts' bottoms in the column's coordinates are reported after each layout pass.
    VisualScrolledParts(QWidget* column, bool reportsEnds);

    const QList<QWidget*>& parts() const { return parts_; }
    const QList<double>& partEnds() const { return ends_; }

Q_SIGNALS:
    void partEndsChanged(const QList<double>& ends);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readEnds();

    QWidget* column_;
    QList<QWidget*> parts_;
    bool reportsEnds_;
    QList<double> ends_;
};

}  // namespace traykit
