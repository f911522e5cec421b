/*
 * Watches the application's focus and keeps a list of the text widgets being edited, telling the
 * callback of each start and end. Focus loss and destruction both lead to end(), which ignores a
 * widget no longer listed.
 */
#include "widget/editorscreen/frame/text_editing_tracker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace editorscreen {

TextEditingTracker::TextEditingTracker(std::function<void(bool)> action, QObject* parent)
    : QObject(parent), action_(std::move(action)) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The list is asked, not takesText(), because the field may have turned read-only while it
        // had the focus. Moving between two fields reports false, then true.
        if (old && editing_.contains(old)) end(old);
        if (now && takesText(now)) begin(now);
    });
    // A field focused before the tracker existed sends no focus change, so the callback may
    // already run during construction.
    if (QWidget* focused = QApplication::focusWidget(); focused && takesText(focused)) begin(focused);
}

bool TextEditingTracker::takesText(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return !plain->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

void TextEditingTracker::begin(QObject* object) {
    if (!editing_.contains(object))
        connect(object, &QObject::destroyed, this, [this, object] { end(object); });
    editing_.append(object);
    if (action_) action_(true);
}

void TextEditingTracker::end(QObject* object) {
    if (!editing_.removeAll(object)) return;
    disconnect(object, &QObject::destroyed, this, nullptr);
    if (action_) action_(!editing_.isEmpty());
}

}  // namespace editorscreen
