// A row of the library screen with a symbol tile, a title, an optional detail that wraps and an
// optional button: the desktop hint and the refresh and delete errors. Texts are shown verbatim.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

class MacInfoRow final : public QWidget {
    Q_OBJECT

public:
    MacInfoRow(const QString& symbol, const QString& title, const std::optional<QString>& detail,
               const std::optional<QString>& button, std::function<void()> action, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // None without a detail or a button.
    QLabel* detailLabel() const { return detail_; }
    QPushButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* detail_ = nullptr;
    QPushButton* button_ = nullptr;
};
