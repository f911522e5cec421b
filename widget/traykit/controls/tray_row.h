// The rows trays list their settings with: `TrayRow` (symbol, title, subtitle, a trailing
// accessory), the switch row that flips from anywhere on it, and the button row with an
// optional disclosure chevron.
#pragma once

#include "widget/traykit/controls/press_scale.h"

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace traykit {

struct RowContent {
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> symbol;
    std::optional<QColor> symbolTint;
};

class TrayRow final : public QWidget {
    Q_OBJECT
public:
    // The row takes the accessory (it may be null).
    TrayRow(RowContent content, bool live, bool destructive, QWidget* accessory, EditorTheme theme,
            QWidget* parent = nullptr);

    QWidget* accessory() const { return accessory_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RowContent content_;
    bool live_;
    bool destructive_;
    QWidget* accessory_;
    EditorTheme theme_;
};

class TraySwitchRow final : public QAbstractButton {
    Q_OBJECT
public:
    TraySwitchRow(RowContent content, bool isOn, const QString& id, std::function<void(bool)> set,
                  EditorTheme theme, QWidget* parent = nullptr);

    bool isOn() const { return isOn_; }
    // Shows the value the caller passes back (selection feedback when it changes).
    void setOn(bool on);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibility();

    RowContent content_;
    bool isOn_;
    std::function<void(bool)> set_;
    EditorTheme theme_;
};

class TrayButtonRow final : public PressButton {
    Q_OBJECT
public:
    TrayButtonRow(RowContent content, bool chevron, bool destructive, const QString& id, std::function<void()> action,
                  EditorTheme theme, QWidget* parent = nullptr);

    bool hasChevron() const { return chevron_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintFace(QPainter& painter) override;

private:
    RowContent content_;
    bool chevron_;
    bool destructive_;
};

// The size of the switch a switch row shows.
QSizeF traySwitchSize();

}  // namespace traykit
