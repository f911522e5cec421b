// What one placed widget shows (`WidgetTarget`) and one render target of the desktop renderer
// (`RenderJob`): small values kept here, below the page store and the renderer that extend them,
// so that the host and the widget registry need not link the pages library.
#pragma once

#include "widget/document/model/html_widget_size.h"

#include <QString>
#include <QtGlobal>

#include <optional>

struct WidgetTarget {
    QString pageID;
    std::optional<QString> variant;

    // The text form: the page id, then "~" and the variant when there is one.
    QString description() const;
    // Splits at the first "~", leaving out empty pieces: "p~v" → p with v, "p" and "p~" → p,
    // "~v" → page v, "p~v~w" → p with "v~w". The empty text gives an empty page id.
    static WidgetTarget parse(const QString& text);

    friend bool operator==(const WidgetTarget&, const WidgetTarget&) = default;
};

size_t qHash(const WidgetTarget& target, size_t seed = 0);

struct RenderJob {
    WidgetTarget target;
    HTMLWidgetSize family = HTMLWidgetSize::small;

    // The page id, "~" and the variant when there is one, "/" and the size ("P~V/medium").
    QString label() const;
    // The variant or "page", "-", the size ("page-small", "V-extraLarge").
    QString fileStem() const;
    // The shared defaults key of the job's page state: "pageState.P#small", "pageState.P~V#large".
    QString stateKey() const;
    // The page state the job's last draw left, or "{}".
    QString loadState() const;
    void saveState(const QString& state) const;

    friend bool operator==(const RenderJob&, const RenderJob&) = default;
};

size_t qHash(const RenderJob& job, size_t seed = 0);
