// The application's one colour panel: a non-modal QColorDialog made on first use and never
// deleted. The control that opened it last receives every colour the user moves through, as
// colour text. Its hold on that control ends when the control or its window goes away.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QColor;
class QColorDialog;

namespace traykit {

class ColorPanel final : public QObject {
    Q_OBJECT
public:
    static ColorPanel& shared();

    // Shows the panel at the start colour (colour text; unreadable text starts at white), with an
    // opacity control when asked, and hands later changes to `pick`.
    void open(QWidget* opener, const QString& start, bool supportsOpacity, std::function<void(const QString&)> pick);

    // Made on first use.
    QColorDialog* dialog();
    // Whether a control receives changes now.
    bool hasPick() const { return bool(pick_); }
    QWidget* opener() const { return opener_; }

    // Tests use the toolkit's own dialog, never the desktop's.
    static void setNativeDialogAllowed(bool allowed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColorPanel() = default;
    void changed(const QColor& color);
    void drop();

    QColorDialog* dialog_ = nullptr;
    std::function<void(const QString&)> pick_;
    QPointer<QWidget> opener_;
    QPointer<QWidget> window_;
    QMetaObject::Connection openerGone_;
    QMetaObject::Connection windowGone_;
};

}  // namespace traykit
