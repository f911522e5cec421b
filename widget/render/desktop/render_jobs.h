// Drawing the jobs of one desktop render request (HTMLWidgetRenderer::renderJobs, defined in
// render_jobs.cpp): per target one page lookup and one data snapshot; per job its moments, each
// drawn in the device appearance and, unless the page reports it the same, in the other one;
// pictures and frosted copies named by the call's run id; repeated moments dropped; the
// manifest saved with its pictures. Tap renders keep a timed step log, and a tap on a
// visual-editor element ("ve-" action) draws before any data is loaded and reads only what its
// draws asked for.
#pragma once

#include "platform/foundation/continuous_clock.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

struct EncodedPicture;

// The memo of what ve- taps read empties itself before an insertion once it holds this many keys.
inline constexpr int tapReadMemoLimit = 201;

// "read no data", or "read " and one text per source read, sources in key order: the key, its
// fields other than "status" and "error" in brackets, and " <ms>ms" when its load time is known
// ("read health(steps) 120ms, weather").
QString stepReadText(const QSet<QString>& reads, const QHash<QString, ContinuousClock::Duration>& took);

namespace RenderJobsTesting {
// The process-wide memo: memo key ("<page digest>|<job label>|<action>|<state>") → read paths.
const QHash<QString, QSet<QString>>& tapReadMemo();
void insertIntoTapReadMemo(const QString& key, const QSet<QString>& reads);
void clearTapReadMemo();
// Replaces the PNG encoding of the looks (not of the frosted copies); none restores it.
void setLookEncoder(std::function<std::optional<EncodedPicture>(const QImage&)> encoder);
}  // namespace RenderJobsTesting
