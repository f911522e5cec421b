// The weather credit row that screens showing weather place: the service's mark and an "Other
// data sources" link, both opening the service's legal page, 8 points apart and centred
// vertically, in the secondary text colour. Compact rows use the smaller sizes.
#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class WeatherMark;
class WeatherMarkView;

class WeatherAttributionView final : public QWidget {
    Q_OBJECT

public:
    // The mark is the shared one unless a test gives another.
    explicit WeatherAttributionView(bool compact, QWidget* parent = nullptr, WeatherMark* mark = nullptr);

    bool compact() const { return compact_; }
    WeatherMarkView* markView() const { return markView_; }
    // The two links, in row order.
    QAbstractButton* markLink() const { return markLink_; }
    QAbstractButton* otherSourcesLink() const { return otherSourcesLink_; }
    QLabel* otherSourcesLabel() const { return otherSourcesLabel_; }

    // Opens the legal page in the desktop's browser; only an https page is opened.
    void openLegalPage() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    bool compact_;
    WeatherMark* mark_;
    WeatherMarkView* markView_;
    QAbstractButton* markLink_;
    QAbstractButton* otherSourcesLink_;
    QLabel* otherSourcesLabel_;
};
