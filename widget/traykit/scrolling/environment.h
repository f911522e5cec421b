// Values a widget reads from its nearest ancestor (itself included) that sets them, the way a tray
// hands its room and a scroll view its visible region down to everything inside; a change is
// announced to whoever listens.
#pragma once

#include <QByteArray>
#include <QObject>

#include <any>
#include <optional>

class QWidget;

namespace traykit {

// Sets or replaces the value under `key` on the widget, then announces it.
void setEnvironmentValue(QWidget* widget, const QByteArray& key, std::any value);
// Takes the widget's own value away (its ancestors' show through again), then announces it.
void clearEnvironmentValue(QWidget* widget, const QByteArray& key);
// The value of the nearest widget, from this one up, that sets `key`; null when none does.
const std::any* findEnvironmentValue(const QWidget* widget, const QByteArray& key);

// The value as T, or none when nobody sets it (or sets another type).
template <class T>
std::optional<T> environmentValue(const QWidget* widget, const QByteArray& key) {
    const std::any* value = findEnvironmentValue(widget, key);
    if (!value) return std::nullopt;
    if (const T* typed = std::any_cast<T>(value)) return *typed;
    return std::nullopt;
}

// The change notice: `where` set or cleared `key`; readers below it (or it) read again.
class EnvironmentNotices final : public QObject {
    Q_OBJECT
public:
    static EnvironmentNotices& shared();
    // Whether a change on `where` can reach `reader` (where is reader or one of its ancestors).
    static bool reaches(const QWidget* where, const QWidget* reader);
Q_SIGNALS:
    void changed(QWidget* where, const QByteArray& key);
};

}  // namespace traykit
