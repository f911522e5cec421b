// Which page, and which of its variants, a placed widget shows when the choice is left open:
// the store-backed operations on `WidgetTarget` (its value, text form and `parse` live with
// the render store).
#pragma once

#include "widget/renderstore/render_job.h"

#include <QString>

#include <optional>

namespace WidgetTargets {

// The page id of the target shown when the store holds no page.
inline constexpr auto unconfiguredPageID = "unconfigured";

// A given variant stays; otherwise the first variant of the saved page's manifest, or none when
// the page is not found, its file cannot be read or its manifest has no variants.
WidgetTarget withDefaultVariant(const QString& pageID, const std::optional<QString>& variant);
// The newest saved page with its default variant; "unconfigured" when no page is saved.
WidgetTarget defaultTarget();

}  // namespace WidgetTargets
