// The flash that runs down a list's rows when the editor model pulses the list: row i flashes
// 0.09 s after row i − 1, each a copy pulse of four 0.28 s steps, timed by Qt's animation clock.
// A pulse plays only for a new counter, never again for the same one.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QVariantAnimation;

namespace canvas {

inline constexpr double kRowPulseStagger = 0.09;

class RowPulses : public QObject {
    Q_OBJECT
public:
    // `seen` is the counter already shown when the canvas opens, which does not play.
    explicit RowPulses(std::optional<qint64> seen, QObject* parent = nullptr);

    // Plays over that many rows of the list when the counter differs from the last one seen.
    void follow(qint64 counter, const QString& list, qsizetype rows);
    // The list being flashed while a pulse plays.
    std::optional<QString> playing() const;
    // Row `row`'s phase (0 to 1) now; 0 while nothing plays.
    double phase(qsizetype row) const;
    qint64 counter() const { return counter_.value_or(0); }

Q_SIGNALS:
    void changed();

private:
    std::optional<qint64> counter_;
    QString list_;
    QVariantAnimation* clock_ = nullptr;
};

}  // namespace canvas
