/*
 * Keeps track of which parts of a scroll area are in sight and adjusts each part to match. A
 * tracker measures its area's viewport in window coordinates, clips it by the region of any
 * enclosing tracked area and publishes the result as an environment value. Hiders on the parts
 * read that region, sort their part's frame against it and set its accessibility and mouse state.
 * Changes arrive through event filters, scroll bars and environment notices, and a tracker also
 * refreshes the trackers and hiders inside it directly. When a part near an edge takes focus, its
 * hider scrolls through the published handle.
 */
#include "widget/traykit/scrolling/scroll_tracking.h"

#include "widget/traykit/scrolling/environment.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/spring_animation.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace traykit {

const QByteArray visualScrollViewportKey = QByteArrayLiteral("visualScrollViewport");
const QByteArray visualScrollRevealKey = QByteArrayLiteral("visualScrollReveal");

namespace {

const char* const identityProperty = "traykit.scrollIdentity";

// Counts the object itself and its ancestors: null gives 0, a parentless object 1.
int depthOf(const QObject* object) {
    int depth = 0;
    for (; object; object = object->parent()) ++depth;
    return depth;
}

void scrollTo(QScrollBar* bar, int target, bool animated) {
    // A target beyond the range stops at the end, so a part near the start or end of the content
    // gets as close to the centre as the bar allows: -40 on a bar from 0 becomes 0.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (!animated) {
        bar->setValue(target);
        return;
    }
    // One spring per bar: a new reveal takes over from a running one.
    if (auto* running = bar->findChild<SpringAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        running->stop();
        // Deleted at once, not later, so the old spring can no longer move the bar and the next
        // lookup finds just the new one.
        delete running;
    }
    auto* spring = new SpringAnimation(0.5, 0.85, bar);
    QObject::connect(spring, &QVariantAnimation::valueChanged, bar,
                     [bar](const QVariant& value) { bar->setValue(qRound(value.toDouble())); });
    // The signal comes from the spring itself, so its deletion has to wait for the event loop.
    QObject::connect(spring, &QAbstractAnimation::finished, spring, &QObject::deleteLater);
    // Starting at the bar's current value lets a takeover in mid-scroll go on without a jump.
    spring->animate(double(bar->value()), double(target));
}

}  // namespace

void VisualScrollReveal::reveal(const QVariant& identity, bool animated) const {
    // The area may be gone by now, which leaves the guarded pointer null, or may hold no content.
    if (!proxy || !proxy->widget()) return;
    QWidget* content = proxy->widget();
    const QList<QWidget*> candidates = content->findChildren<QWidget*>();
    // The first match wins. A widget without an identity yields an invalid QVariant, so `identity`
    // has to be a valid one to single out a part.
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const QWidget* w) { return scrollIdentity(w) == identity; });
    if (found == candidates.end()) return;
    const QPointF middle = (*found)->mapTo(content, QPointF((*found)->width() / 2.0, (*found)->height() / 2.0));
    const QWidget* viewport = proxy->viewport();
    // A bar's value is the content offset at the viewport's leading edge, hence half a viewport
    // less than the middle: a middle at y = 500 in a viewport 300 high gives 350.
    scrollTo(proxy->horizontalScrollBar(), qRound(middle.x() - viewport->width() / 2.0), animated);
    scrollTo(proxy->verticalScrollBar(), qRound(middle.y() - viewport->height() / 2.0), animated);
}

ScrollViewport visualScrollViewport(const QWidget* widget) {
    return environmentValue<QRectF>(widget, visualScrollViewportKey);
}

std::optional<VisualScrollReveal> visualScrollReveal(const QWidget* widget) {
    return environmentValue<VisualScrollReveal>(widget, visualScrollRevealKey);
}

void setScrollIdentity(QWidget* widget, const QVariant& identity) { widget->setProperty(identityProperty, identity); }

QVariant scrollIdentity(const QWidget* widget) { return widget->property(identityProperty); }

// Tracker.

ScrollViewportTracker::ScrollViewportTracker(QScrollArea* area)
    : QObject(area), area_(area), id_(QUuid::createUuid()) {
    // Both are watched because the viewport can change size while the area keeps its own, as when
    // a scroll bar appears.
    area_->installEventFilter(this);
    area_->viewport()->installEventFilter(this);
    connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScrollViewportTracker::measure);
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollViewportTracker::measure);
    connect(&EnvironmentNotices::shared(), &EnvironmentNotices::changed, this,
            [this](QWidget* where, const QByteArray& key) {
                // The enclosing region is read from the parent, so only changes at the parent or
                // above matter. The area's own publication must not lead back into `measure()`.
                if (key == visualScrollViewportKey && where != area_ &&
                    EnvironmentNotices::reaches(where, area_->parentWidget()))
                    measure();
            });
    // The handle goes out before the region, so whoever learns of the region can already find the
    // handle.
    setEnvironmentValue(area_, visualScrollRevealKey, VisualScrollReveal{id_, area_});
    measure();
}

void ScrollViewportTracker::measure() {
    // A hidden area keeps its last frame. Until it has first been visible there is none, and the
    // null rectangle is published.
    if (area_->isVisible()) frame_ = windowFrame(area_->viewport());
    // Asked of the parent: asking the area would return the region this tracker published itself.
    const QRectF viewport = trackedViewport(frame_, visualScrollViewport(area_->parentWidget()));
    // Scrolling alone leaves the region equal, so no notice goes out and the loops below carry the
    // update. The first pass publishes even a null rectangle, as `published_` is still unset.
    if (published_ != viewport) {
        published_ = viewport;
        setEnvironmentValue(area_, visualScrollViewportKey, viewport);
    }
    // Scrolling moves the parts without moving the area: inner areas first, then every part.
    QWidget* content = area_->widget();
    if (!content) return;
    QList<ScrollViewportTracker*> inner = content->findChildren<ScrollViewportTracker*>();
    // Shallower trackers measure first, because a deeper one clips by the region they publish.
    std::stable_sort(inner.begin(), inner.end(), [](auto* a, auto* b) { return depthOf(a) < depthOf(b); });
    for (ScrollViewportTracker* tracker : inner) tracker->measure();
    // Hiders come last so that they read regions that are already up to date.
    for (ScrolledAwayHider* hider : content->findChildren<ScrolledAwayHider*>()) hider->refresh();
}

bool ScrollViewportTracker::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: measure(); break;
    default: break;
    }
    return false;
}

// Hider.

ScrolledAwayHider::ScrolledAwayHider(QWidget* part) : QObject(part), part_(part), id_(QUuid::createUuid()) {
    if (!scrollIdentity(part_).isValid()) setScrollIdentity(part_, id_);
    part_->installEventFilter(this);
    connect(&EnvironmentNotices::shared(), &EnvironmentNotices::changed, this,
            [this](QWidget* where, const QByteArray& key) {
                if (key == visualScrollViewportKey && EnvironmentNotices::reaches(where, part_)) refresh();
            });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // `isAncestorOf` does not count the widget itself, hence the separate comparison. Focus
        // moving between two children of the part leaves `focused` true and reveals nothing again.
        const bool focused = now && (now == part_ || part_->isAncestorOf(now));
        if (focused == focused_) return;
        focused_ = focused;
        if (focused_) focusReveal();
    });
    refresh();
}

void ScrolledAwayHider::refresh() {
    // While hidden, the part is judged by its last visible frame; the viewport is read afresh
    // either way.
    if (part_->isVisible()) latest_.frame = windowFrame(part_);
    latest_.viewport = visualScrollViewport(part_);
    // The place has to be settled first, since `apply()` reads `measured_`.
    placeUpdate();
    apply();
}

void ScrolledAwayHider::placeUpdate() {
    // With either one missing, the earlier place stays; a part not yet shown has none.
    if (!latest_.viewport || !latest_.frame) return;
    const ScrolledPlace place = scrolledPlace(*latest_.viewport, *latest_.frame);
    if (measured_ == place) return;
    // Stored before the signal, so slots see the new place in `measured()`, but accessibility and
    // mouse state follow only afterwards in `apply()`.
    measured_ = place;
    Q_EMIT placeChanged(place);
}

void ScrolledAwayHider::apply() {
    const ScrolledPresence presence = scrolledPresence(latest_.viewport.has_value(), measured_);
    if (isHiddenFromAccessibility(part_) != presence.hiddenFromAccessibility)
        setHiddenFromAccessibility(part_, presence.hiddenFromAccessibility);
    part_->setAttribute(Qt::WA_TransparentForMouseEvents, !presence.takesClicks);
}

void ScrolledAwayHider::focusReveal() {
    // A part that is inside needs no scrolling, and one at a glimpse, away or without a place is
    // left where it is.
    if (!visualScrollViewport(part_) || measured_ != ScrolledPlace::nearEdge) return;
    if (const std::optional<VisualScrollReveal> reveal = visualScrollReveal(part_))
        reveal->reveal(scrollIdentity(part_), true);
}

bool ScrolledAwayHider::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: refresh(); break;
    default: break;
    }
    return false;
}

// Parts.

VisualScrolledParts::VisualScrolledParts(QWidget* column, bool reportsEnds)
    : QObject(column), column_(column), reportsEnds_(reportsEnds) {
    // The parts are collected once, here, so the layout has to be filled beforehand. Items that
    // are nested layouts or spacers have no widget and are skipped.
    if (QLayout* layout = column_->layout())
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* part = layout->itemAt(i)->widget()) parts_.append(part);
    for (QWidget* part : parts_) {
        new ScrolledAwayHider(part);
        if (reportsEnds_) part->installEventFilter(this);
    }
    if (reportsEnds_) column_->installEventFilter(this);
}

bool VisualScrolledParts::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: readEnds(); break;
    default: break;
    }
    return false;
}

void VisualScrolledParts::readEnds() {
    QList<QRectF> frames;
    // `isHidden` is true only for parts hidden themselves, so parts still count while the column
    // is not on screen.
    for (const QWidget* part : parts_)
        if (!part->isHidden()) frames.append(QRectF(part->geometry()));
    // Qualified because the member `partEnds()` hides the free function. As QRectF, a part at y =
    // 40 with height 20 ends at 60, where QRect::bottom() would say 59.
    QList<double> ends = traykit::partEnds(frames);
    // One layout pass can bring several events; only the ones that alter the ends are reported.
    if (ends == ends_) return;
    ends_ = std::move(ends);
    Q_EMIT partEndsChanged(ends_);
}

}  // namespace traykit
