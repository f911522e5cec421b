// Whether a text field of the application is being edited: an entry begins when an editable
// text widget of any window takes the focus and ends when it loses it or is destroyed, so a
// field taken away while edited never leaves the editing on for good.
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

namespace editorscreen {

class TextEditingTracker final : public QObject {
    Q_OBJECT
public:
    // `action` hears true when an editing begins and, when one ends, whether any is left.
    explicit TextEditingTracker(std::function<void(bool editing)> action, QObject* parent = nullptr);

    bool editing() const { return !editing_.isEmpty(); }
    // A widget that takes typed text: an editable line, text or plain text edit, a spin box or an
    // editable combo box.
    static bool takesText(const QWidget* widget);

private:
    void begin(QObject* object);
    void end(QObject* object);

    std::function<void(bool)> action_;
    // One entry per begun editing, by identity; never dereferenced.
    QList<const QObject*> editing_;
};

}  // namespace editorscreen
