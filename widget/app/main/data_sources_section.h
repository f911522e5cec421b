// One section of a grouped form listing the data sources widgets can read, one row per source of
// the application model: its symbol tile, title, a line about its state and, trailing, a status
// badge or a button that asks for access or opens the data-access page. Under the rows it credits
// the weather service and the web services whose data is shown. It follows the model's rows and
// the appearance.
#pragma once

#include "widget/app/model/app_model.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace web {
struct Service;
}

class DataSourcesSection final : public QWidget {
    Q_OBJECT

public:
    // `keys`: the rows to show (none: every row); `services`: whose credit lines to show (none:
    // every built-in service); `showsWeather`: the section and the weather credit even with no
    // row left.
    DataSourcesSection(AppModel& model, std::optional<QStringList> keys, QString title,
                       std::optional<QSet<QString>> services, bool showsWeather, QWidget* parent = nullptr);

    struct Colors {
        QColor ink;
        QColor separator;
        static Colors forScheme(bool dark);
    };

    static constexpr char couldNotLoad[] = "Couldn't load this data. Please try again later.";
    static constexpr char rowNamePrefix[] = "library.connection.";

    // The services whose credits sections list; an empty function lists the built-in catalog's.
    using WebServices = std::function<QList<web::Service>()>;
    static void setWebServices(WebServices services);

    // The model's rows that `keys` keeps, in the model's order.
    QList<AppModel::SourceRow> keptRows() const;
    // Whether the weather credit is shown.
    bool showsWeatherCredit() const;
    // Whether anything is shown: rows, or the weather credit asked for.
    bool isShown() const;
    // The symbol of a row's key.
    static QString symbol(const QString& key);
    // The data-access page's kind for a row's key; none for a source without a grant.
    static std::optional<QString> accessKind(const QString& key);

private:
    void rebuild();
    QWidget* makeRow(const AppModel::SourceRow& row, const Colors& colors);
    QWidget* makeFooter(bool weather, bool web, const Colors& colors);

    AppModel& model_;
    std::optional<QStringList> keys_;
    QString title_;
    std::optional<QSet<QString>> services_;
    bool showsWeather_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
