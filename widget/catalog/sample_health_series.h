// Sample data completed with the Health series a page's needs name: sample payloads carry no
// series, so each named series gets one point of its field's sample value.
#pragma once

#include "platform/foundation/instant.h"

#include <QString>

#include <functional>

class QJsonObject;
struct VisualDataNeeds;

// Adds a higher library's own sample data (charts, lists) to the data object for the needs and
// draw time.
using SampleDataCompletion = std::function<void(QJsonObject& data, const VisualDataNeeds& needs, Instant drawTime)>;

struct SampleDataCompletions {
    SampleDataCompletion charts;
    SampleDataCompletion lists;
};

// The `W.data` text with a sample series for every series of the needs that it lacks, written
// with `scriptJSON`. Unchanged when the needs have no queries or the text has no health object
// whose status is "ok"; a series whose metric has no catalog field is left out. The day text is
// the draw time's day in the device's current calendar.
QString addSampleHealthSeries(const QString& dataJSON, const VisualDataNeeds& needs, Instant drawTime,
                              const SampleDataCompletions& completions = {});
