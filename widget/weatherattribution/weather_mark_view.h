// The weather service's mark at a given height: its picture for the current appearance once the
// shared mark has an address and the picture has arrived, else the service's name as semibold
// text at that height. Coming on screen asks the shared mark to fetch the credit.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class WeatherMark;

class WeatherMarkView final : public QWidget {
    Q_OBJECT

public:
    // `height` in points (one point is one device-independent pixel); the mark is the shared
    // one unless a test gives another.
    explicit WeatherMarkView(double height, QWidget* parent = nullptr, WeatherMark* mark = nullptr);

    double markHeight() const { return height_; }
    WeatherMark* mark() const { return mark_; }
    // Whether the dark picture is chosen: the system's appearance is dark.
    bool isDark() const;
    // The picture drawn now; none while the text mark is drawn.
    std::optional<QImage> shownImage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QFont textFont() const;
    void markChanged();

    double height_;
    WeatherMark* mark_;
};
