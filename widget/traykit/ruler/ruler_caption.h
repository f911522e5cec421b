// The scrub ruler's caption: the label, then the value's text on one baseline, shrinking to 70 %.
// When the value changes, each changed digit rolls to its new one on a wheel of 0–9 with a spring
// (response 0.18 s, damping fraction 0.85); other characters that change slide out and in.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace traykit {

class SpringAnimation;

// One character place of a text rolling to another. A digit place turns a wheel whose position
// d + 10k shows the digit d; any other change slides the old character out and the new one in.
struct RollingPlace {
    QChar from;  // null: the place comes with the new text
    QChar to;    // null: the place goes with the old text
    double fromWheel = 0;
    double toWheel = 0;

    bool turnsWheel() const;
    bool slides() const { return !turnsWheel() && from != to; }
    // The wheel's position at spring progress `progress` (0 at the start, 1 at rest).
    double wheelAt(double progress) const { return fromWheel + (toWheel - fromWheel) * progress; }
    friend bool operator==(const RollingPlace&, const RollingPlace&) = default;
};

// The places of `from` rolling to `to`, lined up at the end of each text's first run of digits
// (ones over ones; texts without digits at their ends). `growing` turns wheels forward (9 → 0
// carries on to 10) and slides new characters up from below; otherwise backward and down.
// `wheelsNow`, one per character of `from`, starts wheels where a running roll has them.
QList<RollingPlace> rollingPlaces(const QString& from, const QString& to, bool growing,
                                  const QList<double>& wheelsNow = {});

class RulerCaption final : public QWidget {
    Q_OBJECT
public:
    explicit RulerCaption(EditorTheme theme, QWidget* parent = nullptr);

    // The texts shown at once.
    void setTexts(const QString& label, const QString& value);
    // Rolls the value's text to `value`; `growing` when the value's size grew.
    void rollTo(const QString& value, bool growing);

    const QString& valueText() const { return value_; }
    bool rolling() const { return !places_.isEmpty(); }
    // The running roll's places and its spring's progress; none when at rest.
    const QList<RollingPlace>& places() const { return places_; }
    double progress() const { return progress_; }
    SpringAnimation* spring() const { return spring_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorTheme theme_;
    QString label_;
    QString value_;
    QList<RollingPlace> places_;
    double progress_ = 1;
    bool growing_ = true;
    SpringAnimation* spring_;
};

}  // namespace traykit
