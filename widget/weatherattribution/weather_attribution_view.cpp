/*
 * Shows the weather credit as two buttons, each wrapped around a label widget, that both lead to
 * openLegalPage(). The service's name and page come from a WeatherMark: the page is read at each
 * click, the name again whenever the mark announces a change. Appearance changes arrive by a
 * signal or by a palette event, and both end in applyColors().
 */
#include "widget/weatherattribution/weather_attribution_view.h"

#include "platform/appearance/system_appearance.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/weatherattribution/weather_mark.h"
#include "widget/weatherattribution/weather_mark_view.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The mark 11 or 13 points high; the link in the caption-2 or caption text style.
constexpr double compactMarkHeight = 11;
constexpr double fullMarkHeight = 13;
constexpr int attributionSpacing = 8;

// A link whose label is any widget: the whole label is one button that takes the clicks.
class WeatherLinkButton final : public QAbstractButton {
public:
    WeatherLinkButton(QWidget* label, const QString& name, QWidget* parent) : QAbstractButton(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label);
        // Lets presses fall through to the button even if the label would handle the mouse itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, while a click does not take the focus.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(name);
    }

    // With the Fixed policy this is the button's exact size, so the clickable area ends where the
    // label does.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton requires a paintEvent; the label, a child widget, draws itself.
    void paintEvent(QPaintEvent*) override {}
};

// The secondary text colour of the appearance.
QColor secondaryForeground(bool dark) {
    // An alpha of 153 out of 255 is 60 percent.
    return dark ? QColor(0xEB, 0xEB, 0xF5, 153) : QColor(0x3C, 0x3C, 0x43, 153);
}

}  // namespace

// A null mark means the shared one. The view does not own the mark and keeps a plain pointer, so a
// mark passed in must outlive it.
WeatherAttributionView::WeatherAttributionView(bool compact, QWidget* parent, WeatherMark* mark)
    : QWidget(parent), compact_(compact), mark_(mark ? mark : WeatherMark::shared()) {
    setObjectName(QStringLiteral("weather.attribution"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(attributionSpacing);

    markView_ = new WeatherMarkView(compact ? compactMarkHeight : fullMarkHeight, nullptr, mark_);
    markLink_ = new WeatherLinkButton(markView_, mark_->serviceName(), this);
    markLink_->setObjectName(QStringLiteral("weather.attribution.mark"));

    otherSourcesLabel_ = new QLabel(QStringLiteral("Other data sources"));
    otherSourcesLabel_->setTextFormat(Qt::PlainText);
    QFont linkFont = traykit::textStyleFont(compact ? traykit::TextStyle::caption2 : traykit::TextStyle::caption);
    linkFont.setUnderline(true);
    otherSourcesLabel_->setFont(linkFont);
    otherSourcesLink_ = new WeatherLinkButton(otherSourcesLabel_, otherSourcesLabel_->text(), this);
    otherSourcesLink_->setObjectName(QStringLiteral("weather.attribution.otherSources"));

    row->addWidget(markLink_, 0, Qt::AlignVCenter);
    row->addWidget(otherSourcesLink_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    connect(markLink_, &QAbstractButton::clicked, this, &WeatherAttributionView::openLegalPage);
    connect(otherSourcesLink_, &QAbstractButton::clicked, this, &WeatherAttributionView::openLegalPage);
    // The link is the connection's context, so the lambda is dropped when the link is destroyed.
    connect(mark_, &WeatherMark::serviceNameChanged, markLink_, [this] { markLink_->setAccessibleName(mark_->serviceName()); });
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &WeatherAttributionView::applyColors);
    applyColors();
}

void WeatherAttributionView::openLegalPage() const {
    const QUrl page = mark_->legalURL();
    // An invalid or empty address has no scheme and fails here as well; the click then does
    // nothing.
    if (page.scheme() != QLatin1String("https") || page.host().isEmpty()) return;
    QDesktopServices::openUrl(page);
}

void WeatherAttributionView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Without the desktop portal, the application's palette is the appearance.
    if (event->type() == QEvent::ApplicationPaletteChange) applyColors();
}

void WeatherAttributionView::applyColors() {
    const QColor ink = secondaryForeground(systemAppearance() == QLatin1String("dark"));
    for (QWidget* item : {static_cast<QWidget*>(markView_), static_cast<QWidget*>(otherSourcesLabel_)}) {
        // Inside a button the default would be the button's text colour.
        item->setForegroundRole(QPalette::WindowText);
        // Starts from the item's current palette, so only the text colour changes.
        QPalette colors = item->palette();
        colors.setColor(QPalette::WindowText, ink);
        item->setPalette(colors);
    }
}
