// A saved widget page: one HTML file in the container's "Pages" folder with its index entry.
#pragma once

#include "platform/foundation/instant.h"

#include <QString>

struct WidgetPage {
    // What a page asks for, read from its "widget-manifest" block (widget_manifest.h).
    struct Manifest;

    QString id;
    // The display name given at the last save.
    QString name;
    // The absolute path of "Pages/<id>.html" in the container; the file may be missing.
    QString fileURL;
    // The moment of the last save.
    Instant updated;

    friend bool operator==(const WidgetPage&, const WidgetPage&) = default;
};

size_t qHash(const WidgetPage& page, size_t seed = 0);
