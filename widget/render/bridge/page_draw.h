// The answer of one page draw and how it is read back from the render script's JSON text.
#pragma once

#include "platform/foundation/result.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/renderstore/render_manifest.h"
#include "widget/renderstore/see_through_fills.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GoogleFontReadLease;

struct HTMLWidgetRenderer::PageResult {
    // JSON text of the page's new state; none when the page keeps none.
    std::optional<QString> state;
    // Tap areas in page points.
    QList<HTMLHotspot> hotspots;
    std::optional<bool> timedOut;
    // The document is exactly as the last tracked draw in this appearance (or the other one) left it.
    std::optional<bool> unchanged;
    std::optional<bool> sameAsOther;
    // The data keys the draw read, in the order first read.
    std::optional<QStringList> read;
    // Present only for see-through designs.
    std::optional<SeeThroughFills> seeThrough;

    // From the UTF-8 JSON text: "hotspots" required; "state" and "timedOut" fail on another
    // type; "unchanged", "sameAsOther", "read" and "seeThrough" read as absent when malformed.
    static Result<PageResult> decode(const QByteArray& json);

    friend bool operator==(const PageResult&, const PageResult&) = default;
};

// The render script's call as the draw sends it, with the font read lease it holds until its
// answer has been read.
struct HTMLWidgetRenderer::DrawCall {
    QStringList names;
    QString body;
    QJsonArray arguments;
    int renderTimeLimitMs = 0;
    std::shared_ptr<GoogleFontReadLease> lease;
};

// The render script's limits: 4,000 ms for the page's own draw, 10,000 ms for its fonts.
struct PageDrawLimits {
    int renderTimeLimitMs = 4000;
    int fontWaitLimitMs = 10000;

    static PageDrawLimits current();
};

// Tests lower the limits; a default-constructed value restores them.
namespace PageDrawTesting {
void setLimits(PageDrawLimits limits);
}  // namespace PageDrawTesting
