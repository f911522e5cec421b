// Where a page's "widget-manifest" script element and its JSON text lie in the page text. The
// page compiler's manifest merge and the manifest reader find the block the same way.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct ManifestLocation {
    // The whole element: from "<script" to the end of its closing tag.
    qsizetype elementStart = 0;
    qsizetype elementEnd = 0;
    // The JSON text between the opening tag's ">" and the next "</script".
    qsizetype jsonStart = 0;
    qsizetype jsonEnd = 0;

    QStringView json(QStringView page) const { return page.sliced(jsonStart, jsonEnd - jsonStart); }
    friend bool operator==(const ManifestLocation&, const ManifestLocation&) = default;
};

// `findWidgetManifest`: the first `id="widget-manifest"` (double quotes, exact case), the
// "<script" before it (any case), the first ">" after it, and the next "</script" (any case).
// The element ends after the ">" that closes that tag (the end of the text when none does).
// None when any of these is missing.
std::optional<ManifestLocation> findWidgetManifest(QStringView page);
