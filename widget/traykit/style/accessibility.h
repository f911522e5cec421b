// What assistive technologies read of a control beyond its objectName: label, hint, value,
// traits, hidden and named actions, served through QAccessible by one interface; and spoken
// announcements.
#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace traykit {

enum class AccessibilityTrait {
    button = 0x1,
    selected = 0x2,
    // A switch: its value is "1" or "0".
    toggle = 0x4,
    heading = 0x8,
};
Q_DECLARE_FLAGS(AccessibilityTraits, AccessibilityTrait)
Q_DECLARE_OPERATORS_FOR_FLAGS(AccessibilityTraits)

struct AccessibilityAction {
    QString name;
    std::function<void()> run;
};

struct Accessibility {
    QString label;
    QString hint;
    std::optional<QString> value;
    AccessibilityTraits traits;
    bool hidden = false;
    QList<AccessibilityAction> actions;
};

// A record from its most used fields.
Accessibility accessible(const QString& label, AccessibilityTraits traits = {}, const QString& hint = {},
                         std::optional<QString> value = std::nullopt);
// A decorative mark that assistive technologies skip.
Accessibility accessibilityHidden();

// Sets what the widget reports; call it again to change it. The widget's own children are not
// exposed: the control is one element.
void setAccessibility(QWidget* widget, Accessibility accessibility);
// What was set on the widget, or null.
const Accessibility* accessibilityOf(const QWidget* widget);

// Hides the widget and what is inside it from assistive technologies while `hidden`, whatever its
// record says (parts scrolled out of sight); a widget without a record keeps its children.
void setHiddenFromAccessibility(QWidget* widget, bool hidden);
// Whether assistive technologies skip the widget: its record says hidden, or it was hidden above.
bool isHiddenFromAccessibility(const QWidget* widget);

// Speaks the message through the active window, else the first visible main window; nothing
// without a window. Each announcement is also signalled for whoever listens in the process.
void announceForAccessibility(const QString& message);

class AccessibilityAnnouncements : public QObject {
    Q_OBJECT
public:
    static AccessibilityAnnouncements& shared();
Q_SIGNALS:
    void announced(const QString& message, QWidget* window);
};

}  // namespace traykit
