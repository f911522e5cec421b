// One bindable data field of the catalog: its id, words, ranges, goal, Health details and the
// JavaScript a page runs to show it; a value never changed once the catalog has made it. With
// the page entry that wraps its scripts, what it needs loaded and how it ranks in a search.
#pragma once

#include "widget/catalog/data_needs.h"
#include "widget/document/model/binding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct HealthSeriesQuery;

struct VisualDataField {
    struct Health {
        QString key;
        // "sum", "average", "category" or "sleep".
        QString kind;
        QString unit;
        int decimals = 0;
        // The word for the quantity in the page's no-data texts.
        QString name;
        double staleHours = 0;
        bool countsMinutes = false;
        double sample = 0;

        // The named series this reading needs at the range; none for the readings the health
        // payload carries itself.
        std::optional<HealthSeriesQuery> seriesQuery(document::DataRange range) const;

        friend bool operator==(const Health&, const Health&) = default;
    };

    // A progress goal: a fixed number, or the body of a JavaScript function of `W` that
    // returns it. Equal by case and value.
    struct Goal {
        enum class Kind { fixed, data };
        Kind kind = Kind::fixed;
        double number = 0;
        QString script;

        static Goal fixed(double number) { return {Kind::fixed, number, {}}; }
        static Goal data(QString script) { return {Kind::data, 0, std::move(script)}; }
        friend bool operator==(const Goal& a, const Goal& b) {
            return a.kind == b.kind && (a.kind == Kind::fixed ? a.number == b.number : a.script == b.script);
        }
    };

    QString id;
    QString category;
    QString group;
    QString title;
    QStringList keywords;
    std::optional<QString> source;
    QList<document::DataRange> ranges;
    bool supportsUnit = false;
    bool supportsTime = false;
    std::optional<int> decimals;
    QString example;
    bool isPercent = false;
    std::optional<Goal> goal;
    std::optional<QString> help;
    std::optional<Health> health;
    QString textJS;
    std::optional<QString> valueJS;
    QString searchText;

    // The object literal of the page's `veFields` entry: range, percent, text, then value and
    // goal when present, joined by ",".
    QString pageEntry() const;

    // What a binding of this field at the range (else the first range) needs loaded.
    VisualDataNeeds needs(std::optional<document::DataRange> range) const;

    // 0 title equal to the query, 1 category equal, 2 title begins with it, 3 title contains it,
    // 4 otherwise; 5 more for a Health field without a curated row. The query is normalised.
    int searchRank(const QString& normalizedQuery) const;

    friend bool operator==(const VisualDataField&, const VisualDataField&) = default;
};

// "ve_" + metric key + "_" + range name: the name a Health series comes back under.
QString healthSeriesName(const QString& metricKey, document::DataRange range);

// The search form of a text: folded, "₂" read as "2", split at everything that is not a letter
// or digit of any script and joined by single spaces.
QString normalizedSearchText(const QString& text);

// The search rank from the normalised title and category (made once with the field).
int searchRankOf(const QString& normalizedTitle, const QString& normalizedCategory, bool plainHealthMetric,
                 const QString& normalizedQuery);
