// The library's small badges: a status (a dot and a word in the good or the warning colour on
// a faint capsule) and "BETA".
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace traykit {

class LibraryStatusBadge final : public QWidget {
    Q_OBJECT
public:
    LibraryStatusBadge(const QString& text, bool warning, QWidget* parent = nullptr);

    QString text() const { return text_; }
    bool warning() const { return warning_; }
    // The warning or the good colour of the appearance; the capsule is it at 0.1.
    static QColor statusColor(bool warning, bool dark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool warning_;
};

// "BETA" in white on a light capsule over accent surfaces, else in the accent pink on a faint
// pink capsule; fixed at its own size, read "Beta".
class BetaBadge final : public QWidget {
    Q_OBJECT
public:
    explicit BetaBadge(bool onAccent, QWidget* parent = nullptr);

    bool onAccent() const { return onAccent_; }
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool onAccent_;
};

}  // namespace traykit
