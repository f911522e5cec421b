/*
 * Works out the whole editing banner from the editor's present state on each call and keeps
 * nothing in between. `editingBanner` finds what is being edited and hands it to one of three
 * builders, which fill in the words, the dot and the identifiers. The condition sentence, a look's
 * state and the recording's title come through the chrome seams, which may be unset; the builders
 * then do without them. `bannerDone` goes the other way: it takes the banner's kind and ends that
 * kind of editing in the model.
 */
#include "widget/editorscreen/chrome/banner_rules.h"

#include "widget/editor/sizes/size_look_words.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/chrome/chrome_seams.h"

namespace editorscreen {

namespace {

// Changes the first character only, on its own copy of the text. The empty check is needed because
// `text[0]` would be out of range.
QString withFirst(QString text, bool upper) {
    if (!text.isEmpty())
        text[0] = upper ? text[0].toUpper() : text[0].toLower();
    return text;
}

// The look's when sentence, worded for the list the selection lies in; none until the look
// conditions bring their sentences.
std::optional<QString> whenSentence(const VisualEditorModel& editor, const document::Look& look,
                                    const editor::Selection& selection) {
    // The two seams are not equal: without the sentence seam there is no result, while without the
    // list seam the sentence is still made, just with no list.
    const ChromeSeams& seams = chromeSeams();
    if (!seams.whenSentence)
        return std::nullopt;
    const std::optional<document::ListSpec> list =
        seams.enclosingListSpec ? seams.enclosingListSpec(editor, selection) : std::nullopt;
    return seams.whenSentence(look.when, list);
}

EditingBanner lookBanner(const VisualEditorModel& editor, const document::Look& look,
                         const editor::Selection& selection) {
    // The values follow the field order of `EditingBanner`. Several neighbours are strings, so
    // reordering the fields there would still compile and swap texts here.
    EditingBanner banner{EditingBanner::Kind::look, look.name, {}, EditingBanner::Dot::accent,
                         QStringLiteral("look.done"), QStringLiteral("look.banner"),
                         QStringLiteral("Editing the look ") + look.name};
    // The banner lowers only the first letter, so names inside the sentence keep their capitals,
    // while the accessibility label lowers all of it. "When Rain is on" shows as "when Rain is on"
    // and is read as "when rain is on".
    if (const std::optional<QString> when = whenSentence(editor, look, selection)) {
        banner.plain = QStringLiteral(" — shows ") + withFirst(*when, false);
        banner.accessibilityLabel += QStringLiteral(", which shows ") + when->toLower();
    }
    const ChromeSeams& seams = chromeSeams();
    // The dot starts as accent and turns live only when the seam reports `on`. An unset seam or
    // another state leaves it accent.
    if (seams.lookState && seams.lookState(editor, look, selection) == LookStateCase::on)
        banner.dot = EditingBanner::Dot::live;
    return banner;
}

EditingBanner sizeLookBanner(const VisualEditorModel& editor, const document::SizeLook& look,
                             const editor::Selection& selection) {
    const QString words = sizeLookSizesText(look);
    // `sizes` holds raw values, so the edited family is converted before the lookup.
    const bool covers = look.sizes.contains(rawValue(editor.family()));
    EditingBanner banner{EditingBanner::Kind::sizeLook, words, {}, EditingBanner::Dot::muted,
                         QStringLiteral("sizeLook.done"), QStringLiteral("sizeLook.banner"),
                         QStringLiteral("Editing the size look ") + words};
    // The look's state counts only if the look covers the edited size. If not, the dot keeps the
    // muted value set above, and both texts say that this size is unaffected.
    if (covers) {
        banner.plain = QStringLiteral(" — a size look of “") + editor.selectionTitle(selection) + QStringLiteral("”");
        banner.dot = editor.sizeLookState(look, selection) == VisualEditorModel::SizeLookState::on
                         ? EditingBanner::Dot::live
                         : EditingBanner::Dot::accent;
    } else {
        banner.plain = QStringLiteral(" — not on ") + editedSizeTitle(editor);
        banner.accessibilityLabel += QStringLiteral(". It doesn’t change ") + editedSizeTitle(editor) +
                                     QStringLiteral(", which the canvas shows");
    }
    return banner;
}

EditingBanner recordingBanner(const VisualEditorModel& editor, const document::TapTrigger& trigger) {
    const ChromeSeams& seams = chromeSeams();
    // Without the seam the phrase is empty, which `withFirst` accepts. The bold text gets a
    // capital, while the label uses the phrase as it came because it stands mid-sentence there.
    const QString phrase = seams.recordingTitle ? seams.recordingTitle(editor, trigger) : QString();
    return {EditingBanner::Kind::recording, withFirst(phrase, true), {}, EditingBanner::Dot::accent,
            QStringLiteral("record.done"), QStringLiteral("record.banner"),
            QStringLiteral("Recording what changes ") + phrase};
}

}  // namespace

QString editedSizeTitle(const VisualEditorModel& editor) { return sizeName(editor.family()); }

std::optional<EditingBanner> editingBanner(const VisualEditorModel& editor) {
    if (const std::optional<editor::EditingLook>& editing = editor.editingLook()) {
        // The same id is tried as a data look and then as a size look. If it matches neither,
        // control leaves this block and a running recording can still show its banner.
        if (const std::optional<document::Look> look = editor.look(editing->look, editing->selection))
            return lookBanner(editor, *look, editing->selection);
        if (const std::optional<document::SizeLook> look = editor.sizeLook(editing->look, editing->selection))
            return sizeLookBanner(editor, *look, editing->selection);
    }
    if (const std::optional<editor::Recording>& recording = editor.recording())
        return recordingBanner(editor, recording->trigger);
    return std::nullopt;
}

void bannerDone(VisualEditorModel& editor, EditingBanner::Kind kind, const std::function<void(const QString&)>& say) {
    // Both look kinds are held in the one editing look, so clearing it closes either. The message
    // comes last, after the model has changed, and is skipped when `say` is empty.
    if (kind == EditingBanner::Kind::recording)
        editor.finishRecording();
    else
        editor.setEditingLook(std::nullopt);
    if (say)
        say(QStringLiteral("Back to Normal"));
}

}  // namespace editorscreen
