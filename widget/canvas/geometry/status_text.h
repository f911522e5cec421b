// The canvas's status line in four levels of detail, from the most (0) to the least (3): the
// facts worked out once per draw and the text of one level.
#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class VisualEditorModel;

namespace canvas {

struct StatusFacts {
    QString sizeName;
    QString mainSizeName;
    bool onMainSize = false;
    // The page label, present only while the document holds a container and taps are not
    // tried: the edited page's title line (levels 0, 1) and its short form (levels 2, 3).
    std::optional<QString> pageTitle;
    std::optional<QString> pageShort;
    QString sizeText;
    bool light = false;
    bool sampleData = false;
    std::optional<QString> rowsText;
    std::optional<QString> hiddenText;
    std::optional<long long> fitPercent;
    std::optional<long long> upscalePercent;
    std::optional<long long> zoomPercent;
};

// The facts for a preview of that size at fit factor f.
StatusFacts statusFacts(const VisualEditorModel& editor, QSizeF points, double fit);

// One level's text: the plain parts, the emphasised hidden-rows text after " · ", then the
// percentages after " · ", as plain text.
struct MetaText {
    QString plain;
    std::optional<QString> hidden;
    QString tail;

    // The whole line as plain text, for measuring and reading aloud.
    QString text() const;
    friend bool operator==(const MetaText&, const MetaText&) = default;
};
MetaText metaText(int level, const StatusFacts& facts);

}  // namespace canvas
