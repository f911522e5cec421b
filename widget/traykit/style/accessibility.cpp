/*
 * Gives widgets an accessibility description of the program's own and lets them be hidden from
 * assistive technologies. The description sits in a record attached to the widget, while hiding
 * can also come from a dynamic property. A factory registered with Qt chooses the interface by
 * what the widget carries: a record, only the property, or neither, which leaves it to Qt. Qt
 * caches interfaces, so the setters drop an unsuitable one when the first record or property
 * arrives. Announcements go out as an alert on a window and as a signal.
 */
#include "widget/traykit/style/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include <mutex>

namespace traykit {

namespace {

// The record rides on the widget as a child object, so it lives and dies with it.
class AccessibilityRecord final : public QObject {
public:
    explicit AccessibilityRecord(QWidget* widget) : QObject(widget) { setObjectName(QStringLiteral("traykit.accessibility")); }
    Accessibility value;
};

// The record has no meta-object of its own, so it is found by its type, not by findChild.
AccessibilityRecord* recordOf(const QWidget* widget) {
    if (!widget) return nullptr;
    for (QObject* child : widget->children())
        if (auto* record = dynamic_cast<AccessibilityRecord*>(child)) return record;
    return nullptr;
}

const char* const hiddenProperty = "traykit.hiddenFromAccessibility";

// A property that was never set reads as an invalid QVariant, which converts to false.
bool hiddenByProperty(const QWidget* widget) { return widget && widget->property(hiddenProperty).toBool(); }

// Presents a widget with a record as a single element. The record is looked up at each query, so a
// replaced description shows without a new interface; if there is no record, the answers for role,
// state, text and actions are Qt's.
class TrayAccessible final : public QAccessibleWidget {
public:
    explicit TrayAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    const Accessibility* info() const { return accessibilityOf(widget()); }

    QAccessible::Role role() const override {
        const Accessibility* a = info();
        if (!a) return QAccessibleWidget::role();
        // The order decides when several traits are set: a toggle that is also a button is
        // reported as a check box.
        if (a->traits.testFlag(AccessibilityTrait::toggle)) return QAccessible::CheckBox;
        if (a->traits.testFlag(AccessibilityTrait::button)) return QAccessible::Button;
        if (a->traits.testFlag(AccessibilityTrait::heading)) return QAccessible::Heading;
        return QAccessible::StaticText;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const Accessibility* a = info();
        if (!a) return s;
        // Either source is enough to hide the widget.
        if (a->hidden || hiddenByProperty(widget())) s.invisible = true;
        if (a->traits.testFlag(AccessibilityTrait::selected)) {
            s.selectable = true;
            s.selected = true;
        }
        if (a->traits.testFlag(AccessibilityTrait::toggle)) {
            s.checkable = true;
            // Only the exact value "1" means checked; "0", other text or no value at all means
            // unchecked.
            s.checked = a->value == QLatin1String("1");
        }
        return s;
    }

    QString text(QAccessible::Text t) const override {
        const Accessibility* a = info();
        if (!a) return QAccessibleWidget::text(t);
        switch (t) {
        // The record's text is final: an empty label is returned empty and does not fall back to
        // the toolkit's name.
        case QAccessible::Name: return a->label;
        case QAccessible::Description: return a->hint;
        case QAccessible::Value: return a->value.value_or(QString());
        default: return QAccessibleWidget::text(t);
        }
    }

    // These three have to agree that there are no children, so labels or icons inside the widget
    // are not offered as separate elements through it.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override {
        QStringList names;
        const Accessibility* a = info();
        if (!a) return QAccessibleWidget::actionNames();
        // At most one built-in action is listed, ahead of the record's own: a toggle with one
        // custom action yields the toggle action and then that one.
        if (a->traits.testFlag(AccessibilityTrait::toggle))
            names << toggleAction();
        else if (a->traits.testFlag(AccessibilityTrait::button))
            names << pressAction();
        for (const AccessibilityAction& action : a->actions) names << action.name;
        return names;
    }

    void doAction(const QString& name) override {
        const Accessibility* a = info();
        if (!a) return QAccessibleWidget::doAction(name);
        // The built-in names are matched first, so a custom action bearing one of them is not
        // reached. Both click the button, which runs its usual signals.
        if (name == pressAction() || name == toggleAction()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
            return;
        }
        for (const AccessibilityAction& action : a->actions)
            if (action.name == name && action.run) {
                // Run from a copy, because the action may call `setAccessibility` on this widget
                // and replace the list that holds it. For the same reason the loop is left
                // straight afterwards.
                const auto run = action.run;
                run();
                return;
            }
    }
};

// A widget without a record that can be hidden: the toolkit's own element, children included.
class HideableAccessible final : public QAccessibleWidget {
public:
    explicit HideableAccessible(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (hiddenByProperty(widget())) s.invisible = true;
        return s;
    }
};

QAccessibleInterface* trayFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // The record is tested first, since TrayAccessible honours the hidden property as well.
    if (widget && recordOf(widget)) return new TrayAccessible(widget);
    // Validity counts, not the value: a widget set to false still gets an interface that can
    // report it hidden later.
    if (widget && widget->property(hiddenProperty).isValid()) return new HideableAccessible(widget);
    // Null tells Qt to go on to other factories and its own interfaces.
    return nullptr;
}

void installTrayFactory() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(trayFactory); });
}

QWidget* announcementWindow() {
    // The active window wins whatever its type; otherwise the first visible main window serves.
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
    return nullptr;
}

}  // namespace

Accessibility accessible(const QString& label, AccessibilityTraits traits, const QString& hint,
                         std::optional<QString> value) {
    Accessibility a;
    a.label = label;
    a.hint = hint;
    a.value = std::move(value);
    a.traits = traits;
    return a;
}

Accessibility accessibilityHidden() {
    Accessibility a;
    a.hidden = true;
    return a;
}

void setAccessibility(QWidget* widget, Accessibility accessibility) {
    if (!widget) return;
    installTrayFactory();
    AccessibilityRecord* record = recordOf(widget);
    const bool fresh = record == nullptr;
    if (fresh) record = new AccessibilityRecord(widget);
    // Both comparisons have to come before the move below, which overwrites the old record and
    // empties the argument.
    const bool valueChanged = record->value.value != accessibility.value;
    const bool nameChanged = record->value.label != accessibility.label;
    record->value = std::move(accessibility);
    widget->setAccessibleName(record->value.label);
    widget->setAccessibleDescription(record->value.hint);
    if (fresh) {
        // A change made before the record (setText) may have cached the toolkit's own interface.
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
        // Removing the cached interface makes the next query go through the factory, which now
        // finds the record.
        if (existing && !dynamic_cast<TrayAccessible*>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
        // A first description is not a change to an earlier one, so no event is sent.
        return;
    }
    if (!QAccessible::isActive()) return;
    if (nameChanged) {
        QAccessibleEvent event(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (valueChanged) {
        QAccessibleEvent event(widget, QAccessible::ValueChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// The pointer leads into the widget's record: it ends with the widget, and its contents change
// with the next `setAccessibility`. Null means there is no record.
const Accessibility* accessibilityOf(const QWidget* widget) {
    const AccessibilityRecord* record = recordOf(widget);
    return record ? &record->value : nullptr;
}

void setHiddenFromAccessibility(QWidget* widget, bool hidden) {
    if (!widget) return;
    installTrayFactory();
    // Read before the property is written, as it is valid from then on even when set to false.
    const bool fresh = !widget->property(hiddenProperty).isValid();
    const bool was = hiddenByProperty(widget);
    widget->setProperty(hiddenProperty, hidden);
    // With a record in place, TrayAccessible already checks the property and nothing needs
    // replacing.
    if (fresh && !recordOf(widget)) {
        // The toolkit's interface may be cached already; the next query makes one that can hide.
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
        if (existing && !dynamic_cast<HideableAccessible*>(existing))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }
    // Setting false on a widget that was never hidden alters nothing and sends no event.
    if (was != hidden && QAccessible::isActive()) {
        QAccessible::State changed;
        // The flag marks which state changed, not its new value, so it is set when showing as well
        // as when hiding.
        changed.invisible = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// Showing the widget again through the property does not lift a record that is itself hidden.
bool isHiddenFromAccessibility(const QWidget* widget) {
    const Accessibility* a = accessibilityOf(widget);
    return (a && a->hidden) || hiddenByProperty(widget);
}

AccessibilityAnnouncements& AccessibilityAnnouncements::shared() {
    // Created on first use and never deleted, so it remains available during shutdown.
    static AccessibilityAnnouncements* instance = new AccessibilityAnnouncements;
    return *instance;
}

void announceForAccessibility(const QString& message) {
    QWidget* window = announcementWindow();
    // Without a window the message is dropped and the signal is not sent either.
    if (!window) return;
    // Qt has no announcement request here: an alert on the window carries the message as its
    // description, which screen readers speak.
    if (QAccessible::isActive()) {
        const QString before = window->accessibleDescription();
        window->setAccessibleDescription(message);
        QAccessibleEvent event(window, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
        // The window carries the message only while the event is delivered; then its own
        // description returns.
        window->setAccessibleDescription(before);
    }
    // Sent even when no assistive technology is active, so listeners hear each message that has a
    // window.
    Q_EMIT AccessibilityAnnouncements::shared().announced(message, window);
}

}  // namespace traykit
