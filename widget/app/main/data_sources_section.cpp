/*
 * Keeps one content widget that is thrown away and built again, never patched, whenever the
 * model's sources or the system appearance change. A rebuild asks isShown first, then filters the
 * model's rows by the keys, makes a header, a card of rows and a footer of credits, and puts them
 * into the section's own layout. Colors are worked out once per rebuild and handed down to the row
 * and footer makers. Presses on the row buttons go out to the model or the data-access page; a row
 * changes only when the model announces new sources.
 */
#include "widget/app/main/data_sources_section.h"

#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "platform/appearance/system_appearance.h"
#include "platform/defaults/access_grants.h"
#include "platform/defaults/data_access_page.h"
#include "platform/foundation/color_text.h"
#include "widget/app/main/url_opener.h"
#include "widget/traykit/library/library_badges.h"
#include "widget/traykit/library/library_buttons.h"
#include "widget/traykit/library/library_palette.h"
#include "widget/traykit/library/library_symbol.h"
#include "widget/traykit/style/system_colors.h"
#include "widget/traykit/style/text_styles.h"
#include "widget/weatherattribution/weather_attribution_view.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One function object shared by all sections. It is created empty on the first call, and
// makeFooter reads empty as "use the built-in catalog".
DataSourcesSection::WebServices& webServices() {
    static DataSourcesSection::WebServices services;
    return services;
}

constexpr int rowSpacing = 10;
constexpr int stackSpacing = 4;
constexpr int footerSpacing = 4;
// Also the left start of the separator in RowGroup, so the line begins level with the row's
// symbol; change both together.
constexpr int rowInsetX = 16;
constexpr int rowInsetY = 8;
constexpr double groupRadius = 10;

// Takes the color by value, so the caller's color stays as it was. Alpha runs from 0 to 1: 0.6 on
// the ink gives the muted text of state lines and credits.
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// Plain text format matters because a label otherwise guesses the format, and a title or credit
// that contains markup would be rendered instead of shown as written.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The rows on one rounded card, a separator line between two rows.
class RowGroup final : public QWidget {
public:
    RowGroup(QColor separator, bool dark, QWidget* parent) : QWidget(parent), separator_(separator), dark_(dark) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    // The cast holds because the constructor installs a QVBoxLayout. Adding a row also makes it a
    // child of the card, which paintEvent relies on to find it.
    void add(QWidget* row) { static_cast<QVBoxLayout*>(layout())->addWidget(row); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // In dark mode the card is white at 15 of 255, about 6 percent, so the background shines
        // through; in light mode it is solid white.
        painter.setBrush(dark_ ? QColor(255, 255, 255, 15) : QColor(Qt::white));
        painter.drawRoundedRect(QRectF(rect()), groupRadius, groupRadius);
        const QList<QWidget*> rows = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Smoothing is switched off after the rounded card so that the one-unit separators stay
        // sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (QWidget* row : rows) {
            // The first row sits at the top edge and gets no line above it. With three rows of
            // height 40 the tops are 0, 40 and 80, so lines are drawn at 40 and 80.
            if (row->geometry().top() <= 0) continue;
            painter.fillRect(QRect(rowInsetX, row->geometry().top(), width() - rowInsetX, 1), separator_);
        }
    }

private:
    QColor separator_;
    bool dark_;
};

// Makes a credit line a link: a click on it opens the address.
class CreditLink final : public QObject {
public:
    // The label is both watched and parent, so the filter lives exactly as long as the credit line
    // and goes with it on a rebuild.
    CreditLink(QLabel* label, QUrl address) : QObject(label), address_(std::move(address)) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts on the release of the left button and swallows that event; other events reach the
        // label as usual.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            openURL(address_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QUrl address_;
};

}  // namespace

// The first rebuild runs here, before the signals are connected, so the section is complete on
// return. The model is held by reference and read again on each rebuild, so it must outlive the
// section.
DataSourcesSection::DataSourcesSection(AppModel& model, std::optional<QStringList> keys, QString title,
                                       std::optional<QSet<QString>> services, bool showsWeather, QWidget* parent)
    : QWidget(parent), model_(model), keys_(std::move(keys)), title_(std::move(title)),
      services_(std::move(services)), showsWeather_(showsWeather), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("dataSourcesSection"));
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&model_, &AppModel::sourcesChanged, this, &DataSourcesSection::rebuild);
    connect(&SystemAppearance::shared(), &SystemAppearance::changed, this, &DataSourcesSection::rebuild);
}

DataSourcesSection::Colors DataSourcesSection::Colors::forScheme(bool dark) {
    if (dark) return {colorFromHex(u"#F4F3F8").toQColor(), withAlpha(Qt::white, 0.1)};
    return {colorFromHex(u"#1C1B22").toQColor(), withAlpha(Qt::black, 0.07)};
}

// Walks the model's rows and not the keys, so a key listed twice gives one row and a key the model
// lacks gives none. No key list keeps every row, while an empty list keeps none.
QList<AppModel::SourceRow> DataSourcesSection::keptRows() const {
    QList<AppModel::SourceRow> kept;
    for (const AppModel::SourceRow& row : model_.sources())
        if (!keys_ || keys_->contains(row.key)) kept.append(row);
    return kept;
}

// The flag wins without looking at the rows. Otherwise the credit depends on a kept "weather" row,
// whatever that row's authorization or error.
bool DataSourcesSection::showsWeatherCredit() const {
    if (showsWeather_) return true;
    const QList<AppModel::SourceRow> rows = keptRows();
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.key == QLatin1String("weather"); });
}

bool DataSourcesSection::isShown() const { return showsWeather_ || !keptRows().isEmpty(); }

QString DataSourcesSection::symbol(const QString& key) {
    static const QHash<QString, QString> symbols = {
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("reminders"), QStringLiteral("checklist")},
        {QStringLiteral("weather"), QStringLiteral("cloud.sun.fill")},
        {QStringLiteral("specialDays"), QStringLiteral("star.fill")},
        {QStringLiteral("photos"), QStringLiteral("photo")},
        {QStringLiteral("web"), QStringLiteral("globe")},
    };
    // A key outside the table falls back to the "link" symbol, so a new source still gets a tile.
    return symbols.value(key, QStringLiteral("link"));
}

// Several keys may share one grant: "weather" and "location" both give the location kind. Keys
// such as "web" or "specialDays" give none, and callers must check for that.
std::optional<QString> DataSourcesSection::accessKind(const QString& key) {
    // The weather reads the place, so its grant is the location's.
    if (key == QLatin1String("calendar")) return QString::fromLatin1(AccessGrants::calendarKind);
    if (key == QLatin1String("reminders")) return QString::fromLatin1(AccessGrants::remindersKind);
    if (key == QLatin1String("weather") || key == QLatin1String("location"))
        return QString::fromLatin1(AccessGrants::locationKind);
    if (key == QLatin1String("photos")) return QString::fromLatin1(AccessGrants::photosKind);
    return std::nullopt;
}

void DataSourcesSection::rebuild() {
    // Deleting the content takes the header, rows, buttons and credits with it and removes it from
    // the layout. On the first call the pointer is null and nothing happens.
    delete content_;
    // Must be cleared before the early return below, or the next rebuild would delete the same
    // widget twice.
    content_ = nullptr;
    if (!isShown()) {
        updateGeometry();
        return;
    }
    const bool dark = traykit::libraryDark();
    const Colors colors = Colors::forScheme(dark);
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QLabel* header = plainLabel(title_, traykit::textStyleFont(traykit::TextStyle::headline), colors.ink, content_);
    header->setObjectName(QStringLiteral("dataSources.header"));
    column->addWidget(header);

    const QList<AppModel::SourceRow> rows = keptRows();
    auto* group = new RowGroup(colors.separator, dark, content_);
    group->setObjectName(QStringLiteral("dataSources.rows"));
    for (const AppModel::SourceRow& row : rows) group->add(makeRow(row, colors));
    // The card can be empty when the section is shown only for the weather credit; hiding it
    // avoids a blank card and its spacing.
    group->setVisible(!rows.isEmpty());
    column->addWidget(group);

    // Web credits depend on a kept "web" row. A section limited to "calendar" therefore lists no
    // service, even if service ids were given.
    const bool web = std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.key == QLatin1String("web"); });
    column->addWidget(makeFooter(showsWeatherCredit(), web, colors));
    // The layout also shows the new content when the section is already on screen; a child created
    // after its parent was shown stays hidden otherwise.
    layout_->addWidget(content_);
    updateGeometry();
}

// The row is made without a parent, and the caller must hand it to the card, which then owns it.
// The state line and the trailing control are chosen separately: an error takes over the line, but
// the control follows the authorization. A row not yet determined that has an error shows the
// error text and still offers Allow.
QWidget* DataSourcesSection::makeRow(const AppModel::SourceRow& row, const Colors& colors) {
    auto* view = new QWidget;
    view->setObjectName(QLatin1String(rowNamePrefix) + row.key);
    auto* line = new QHBoxLayout(view);
    line->setContentsMargins(rowInsetX, rowInsetY, rowInsetX, rowInsetY);
    line->setSpacing(rowSpacing);
    line->addWidget(new traykit::LibrarySymbol(symbol(row.key), true, view), 0, Qt::AlignVCenter);

    auto* stack = new QVBoxLayout;
    stack->setSpacing(stackSpacing);
    QLabel* title = plainLabel(row.title, traykit::textStyleFont(traykit::TextStyle::subheadline, QFont::DemiBold),
                               colors.ink, view);
    title->setObjectName(QStringLiteral("title"));
    stack->addWidget(title);
    const bool dark = traykit::libraryDark();
    const QFont caption = traykit::textStyleFont(traykit::TextStyle::caption);
    std::optional<std::pair<QString, QColor>> state;
    if (row.error)
        state.emplace(QString::fromLatin1(couldNotLoad), traykit::SystemColors::color(traykit::SystemColor::red, dark));
    else if (row.authorization == WidgetDataAuthorization::notDetermined)
        state.emplace(tr("Connect to use in your widgets"), withAlpha(colors.ink, 0.6));
    else if (row.authorization != WidgetDataAuthorization::authorized)
        state.emplace(tr("Access is off"), withAlpha(colors.ink, 0.6));
    // An authorized row without an error has no state line, just its title.
    if (state) {
        QLabel* stateLine = plainLabel(state->first, caption, state->second, view);
        stateLine->setObjectName(QStringLiteral("state"));
        stack->addWidget(stateLine);
    }
    line->addLayout(stack);
    // The stretch takes the spare width and pushes the badge or button to the trailing edge.
    line->addStretch(1);

    switch (row.authorization) {
    case WidgetDataAuthorization::authorized: {
        auto* badge = row.error ? new traykit::LibraryStatusBadge(QStringLiteral("Unavailable"), true, view)
                                : new traykit::LibraryStatusBadge(QStringLiteral("Ready"), false, view);
        badge->setObjectName(QStringLiteral("badge"));
        line->addWidget(badge, 0, Qt::AlignVCenter);
        break;
    }
    case WidgetDataAuthorization::notDetermined: {
        auto* allow = new traykit::LibrarySmallButton(tr("Allow"), true, view);
        allow->setObjectName(QStringLiteral("allow"));
        // One task per press, started on the next turn; nothing waits for it.
        connect(allow, &QAbstractButton::clicked, this, [model = QPointer<AppModel>(&model_), key = row.key] {
            // Waiting for the next turn lets the click finish first, so a rebuild set off by the
            // request cannot delete the button while it is still handling the press. The model is
            // the timer's context, so the call is dropped if the model goes away in between. The
            // key is a copy because the row belongs to a list local to rebuild.
            QTimer::singleShot(0, model, [model, key] {
                if (model) (void)model->allowSource(key);
            });
        });
        line->addWidget(allow, 0, Qt::AlignVCenter);
        break;
    }
    case WidgetDataAuthorization::denied:
    case WidgetDataAuthorization::restricted: {
        auto* settings = new traykit::LibrarySmallButton(tr("Settings"), false, view);
        settings->setObjectName(QStringLiteral("settings"));
        connect(settings, &QAbstractButton::clicked, this, [key = row.key] {
            // For a key without a kind the press does nothing.
            if (const std::optional<QString> kind = accessKind(key)) openDataAccessPage(*kind);
        });
        line->addWidget(settings, 0, Qt::AlignVCenter);
        break;
    }
    }
    return view;
}

// Sections that already exist are not rebuilt by this; they pick up the new services at their next
// rebuild.
void DataSourcesSection::setWebServices(WebServices services) { webServices() = std::move(services); }

// Returned without a parent, like a row; the caller's layout adopts it. With neither credit wanted
// it is an empty widget.
QWidget* DataSourcesSection::makeFooter(bool weather, bool web, const Colors& colors) {
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("dataSources.footer"));
    auto* stack = new QVBoxLayout(footer);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(footerSpacing);
    if (weather) stack->addWidget(new WeatherAttributionView(false, footer), 0, Qt::AlignLeft);
    if (web) {
        const QFont caption = traykit::textStyleFont(traykit::TextStyle::caption);
        const QList<web::Service> services = webServices() ? webServices()() : web::ServiceCatalog::builtIn().services;
        for (const web::Service& service : services) {
            // Without a set of ids every service is credited; with one, only the services whose id
            // is in it.
            if (services_ && !services_->contains(service.id)) continue;
            QLabel* credit = plainLabel(service.credit, caption, withAlpha(colors.ink, 0.6), footer);
            credit->setObjectName(QStringLiteral("credit.") + service.id);
            // A missing documentation address becomes an empty URL, which is not valid, so the
            // credit stays plain text.
            const QUrl address(service.documentationURL.value_or(QString()));
            const QString scheme = address.scheme().toLower();
            if (address.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))) {
                // A link: the credit opens the service's documentation.
                setTextColor(credit, traykit::SystemColors::color(traykit::SystemColor::pink, traykit::libraryDark()));
                credit->setCursor(Qt::PointingHandCursor);
                credit->setProperty("link", address);
                // Not kept in a variable because the label owns it.
                new CreditLink(credit, address);
            }
            stack->addWidget(credit, 0, Qt::AlignLeft);
        }
    }
    return footer;
}
