// Which editing banner shows (a data look, then a size look, then a recording) and its words,
// dot, identifiers and Done action.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace editorscreen {

struct EditingBanner {
    enum class Kind { look, sizeLook, recording };
    // The dot: live green, the accent gradient, or muted without a glow.
    enum class Dot { live, accent, muted };

    Kind kind = Kind::look;
    // The styled text: a bold part, then a plain part.
    QString bold;
    QString plain;
    Dot dot = Dot::accent;
    QString doneID;
    QString bannerID;
    QString accessibilityLabel;

    friend bool operator==(const EditingBanner&, const EditingBanner&) = default;
};

// The first that applies: a data look of the editing look's selection, a size look of it, the
// recording; none otherwise.
std::optional<EditingBanner> editingBanner(const VisualEditorModel& editor);
// Done: the look closes (or the recording finishes), then "Back to Normal".
void bannerDone(VisualEditorModel& editor, EditingBanner::Kind kind, const std::function<void(const QString&)>& say);

// "Small", "Medium", "Large", and "Extra Large" for both extra-large sizes, of the edited size.
QString editedSizeTitle(const VisualEditorModel& editor);

}  // namespace editorscreen
