// The summary of one drawn job, identified by its job's label.
#pragma once

#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/renderstore/render_job.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

struct HTMLWidgetRenderer::Output {
    WidgetTarget target;
    HTMLWidgetSize family = HTMLWidgetSize::small;
    // The widget size in points the page was drawn at.
    QSizeF points;
    // points times the device scale, each rounded to a whole number.
    QSizeF pixels;
    // "reported by widget" or "fallback table".
    QString sizeSource;
    int hotspots = 0;
    int entries = 0;
    int milliseconds = 0;
    QStringList reads;
    QString steps;

    QString id() const { return RenderJob{target, family}.label(); }

    friend bool operator==(const Output&, const Output&) = default;
};
