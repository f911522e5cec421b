// The "New" badge: its text upper-cased on an accent capsule; always read as "New".
#pragma once

#include <QWidget>

namespace traykit {

class NewBadge final : public QWidget {
    Q_OBJECT
public:
    explicit NewBadge(const QString& text, QWidget* parent = nullptr);

    QString shownText() const { return shown_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown_;
};

}  // namespace traykit
