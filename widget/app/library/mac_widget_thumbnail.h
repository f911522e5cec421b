// The picture of a saved page on its library card: the store's picture fitted and rounded, or
// "No preview" once its drawing failed, or a small busy indicator meanwhile. Asks the store for
// the picture whenever it comes on screen and whenever the page's save or the appearance changes.
#pragma once

#include "widget/pages/widget_page.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class MacThumbnails;
class QLabel;
class QProgressBar;
class QStackedLayout;

class MacWidgetThumbnail final : public QWidget {
    Q_OBJECT

public:
    enum class Shown { picture, noPreview, progress };

    MacWidgetThumbnail(WidgetPage page, MacThumbnails& thumbnails, QWidget* parent = nullptr);

    const WidgetPage& page() const { return page_; }
    void setPage(const WidgetPage& page);
    Shown shown() const { return shown_; }

    // The picture's place inside `bounds`: fitted, aspect kept, centred.
    static QRectF fittedRect(QSizeF picture, const QRectF& bounds);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString appearance() const;
    void update_();
    void askIfShown();

    WidgetPage page_;
    MacThumbnails& thumbnails_;
    QStackedLayout* stack_;
    QWidget* pictureSpace_;
    QWidget* noPreview_;
    QProgressBar* progress_;
    Shown shown_ = Shown::progress;
    std::optional<QImage> picture_;
    // The identity the store was last asked under.
    QString asked_;
};
