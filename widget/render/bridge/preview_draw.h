// Preview draws: a saved page drawn at several sizes in the renderer's view, each size's picture
// handed straight to the caller, and a see-through design composed over the wallpaper piece or
// its fill.
#pragma once

#include "widget/render/bridge/draw_records.h"
#include "widget/renderstore/see_through_fills.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <optional>

// Where a preview draw's `W.data` comes from.
struct HTMLWidgetRenderer::PreviewData {
    enum class Form { given, live, sample };
    Form form = Form::sample;
    // The JSON text of a given form.
    QString text;

    static PreviewData given(QString json) { return {Form::given, std::move(json)}; }
    // The page's shared data loading and its full snapshot.
    static PreviewData live() { return {Form::live, {}}; }
    // `loadPageData`.
    static PreviewData sample() { return {Form::sample, {}}; }
};

// The see-through picture: an opaque sRGB bitmap of the snapshot's points at its pixel scale,
// with the wallpaper piece of spot "00" (its frosted piece kept where the frost mask paints), or
// black and the appearance's fill, and the snapshot on top.
QImage composeSeeThrough(const QImage& snapshot, QSizeF points, const std::optional<QImage>& frost,
                         const SeeThroughFills& fills, const QString& appearance, HTMLWidgetSize size);

// The drawn page's snapshot at `scale`, composed over its see-through fills when the draw gave
// them; the cancellation error when the renderer went away meanwhile.
QCoro::Task<Result<QImage>> composedSnapshot(QPointer<HTMLWidgetRenderer> self, QSizeF points, double scale,
                                             std::optional<SeeThroughFills> seeThrough, QString appearance,
                                             HTMLWidgetSize size);

// The "previewed …" refresh-log line.
QString previewLogLine(const QString& label, qint64 totalMs, qint64 dataMs, const QStringList& steps);
