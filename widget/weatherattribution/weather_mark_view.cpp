/*
 * Draws either a picture or the service's name, and sizes itself to whichever one it draws.
 * sizeHint and paintEvent both ask shownImage, so the measured and the painted form follow the
 * same choice. That choice is not stored: signals from the mark, the image store and the system
 * appearance all end in markChanged, after which it is worked out afresh.
 */
#include "widget/weatherattribution/weather_mark_view.h"

#include "platform/appearance/system_appearance.h"
#include "widget/weatherattribution/weather_mark.h"
#include "widget/weatherattribution/weather_mark_images.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <cmath>

WeatherMarkView::WeatherMarkView(double height, QWidget* parent, WeatherMark* mark)
    : QWidget(parent), height_(height), mark_(mark ? mark : WeatherMark::shared()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(mark_->serviceName());
    connect(mark_, &WeatherMark::lightURLChanged, this, &WeatherMarkView::markChanged);
    connect(mark_, &WeatherMark::darkURLChanged, this, &WeatherMarkView::markChanged);
    connect(mark_, &WeatherMark::serviceNameChanged, this, [this] {
        setAccessibleName(mark_->serviceName());
        markChanged();
    });
    // The signal is taken whatever picture finished, so one loaded for another address also leads
    // to a new layout and repaint here.
    connect(&WeatherMarkImages::shared(), &WeatherMarkImages::finished, this, &WeatherMarkView::markChanged);
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &WeatherMarkView::markChanged);
}

bool WeatherMarkView::isDark() const { return systemAppearance() == QLatin1String("dark"); }

std::optional<QImage> WeatherMarkView::shownImage() const {
    const std::optional<QUrl>& address = isDark() ? mark_->darkURL() : mark_->lightURL();
    if (!address) return std::nullopt;
    std::optional<QImage> picture = WeatherMarkImages::shared().image(*address);
    // A null or zero-height picture counts as none, which keeps the divisions by height in
    // sizeHint and paintEvent away from zero.
    if (picture && (picture->isNull() || picture->height() <= 0)) return std::nullopt;
    return picture;
}

QFont WeatherMarkView::textFont() const {
    QFont font = this->font();
    // QFont needs a pixel size above zero: a height of 0.3 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(height_))));
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize WeatherMarkView::sizeHint() const {
    if (const std::optional<QImage> picture = shownImage()) {
        // Fitted to the height, the width following from the picture's ratio.
        const double width = height_ * picture->width() / picture->height();
        // Rounded up so no fraction is cut off: height 12.5 with a 300 by 100 picture gives 37.5,
        // so a hint of 38 by 13.
        return QSize(int(std::ceil(width)), int(std::ceil(height_)));
    }
    const QFontMetricsF metrics(textFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(mark_->serviceName()))),
                 int(std::ceil(std::max(metrics.height(), height_))));
}

void WeatherMarkView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const std::optional<QImage> picture = shownImage()) {
        const double width = height_ * picture->width() / picture->height();
        const QRectF target(0, (height() - height_) / 2, width, height_);
        painter.drawImage(target, *picture);
        return;
    }
    painter.setFont(textFont());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, mark_->serviceName());
}

void WeatherMarkView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Started from the event loop; a view gone before then starts nothing.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the view may have been hidden between the show event and the
        // timer.
        if (isVisible()) mark_->load();
    });
}

void WeatherMarkView::markChanged() {
    // The size policy is fixed, so the layout must read sizeHint again; a repaint alone would draw
    // the new form in the old box.
    updateGeometry();
    update();
}
