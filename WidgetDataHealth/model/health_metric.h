// The catalog of health metrics that pages may name: 121 quantity metrics, then 71 category
// metrics, each tying a page's key to the health store's type, a title, a group, how values of a
// period combine, a unit and decimals; the aliases, the lookup of a written name and the unit
// labels. Built once on first use, read without locks afterwards.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <variant>

struct HealthMetric {
    // In presentation order; the raw values are the titles people see.
    enum class Group { activity, heart, vitals, body, mobility, sports, nutrition, sleep, hearing, other, cycle, symptoms };
    // The raw values are the names.
    enum class Kind { sum, average, category, sleep };

    // The unit values are read and shown in: a fixed unit string with its label, or a metric and
    // a US unit string chosen by the user's preference.
    struct Unit {
        struct Fixed {
            QString unit;
            QString label;
            friend bool operator==(const Fixed&, const Fixed&) = default;
        };
        struct Preferred {
            QString metric;
            QString us;
            friend bool operator==(const Preferred&, const Preferred&) = default;
        };
        std::variant<Fixed, Preferred> value;

        static Unit fixed(QString unit, QString label) { return {Fixed{std::move(unit), std::move(label)}}; }
        static Unit preferred(QString metric, QString us) { return {Preferred{std::move(metric), std::move(us)}}; }
        friend bool operator==(const Unit&, const Unit&) = default;
    };

    // The names of a category metric's values and the names that mean "not present"; none for
    // quantity metrics and categories without named values.
    struct Values {
        struct Named {
            QMap<qint64, QString> names;
            QSet<QString> absent;
            friend bool operator==(const Named&, const Named&) = default;
        };
        std::optional<Named> named;

        static Values none() { return {}; }
        static Values of(QMap<qint64, QString> names, QSet<QString> absent) {
            return {Named{std::move(names), std::move(absent)}};
        }
        // The sets several category metrics share, each built once.
        static const Values& severity();
        static const Values& presence();
        static const Values& flow();
        static const Values& testResult();
        friend bool operator==(const Values&, const Values&) = default;
    };

    QString key;
    QString identifier;
    QString title;
    Group group = Group::other;
    Kind kind = Kind::sum;
    std::optional<Unit> unit;
    qint64 decimals = 0;
    Values values;
    bool countsMinutes = false;
    std::optional<qint64> countedValue;

    bool isQuantity() const { return kind == Kind::sum || kind == Kind::average; }
    // Half away from zero at the metric's decimals: 7.25 at one decimal is 7.3, -7.25 is -7.3.
    double rounded(double value) const;

    static const QList<HealthMetric>& quantityMetrics();
    static const QList<HealthMetric>& categoryMetrics();
    // Quantity then category metrics: the catalog order every list of metrics follows.
    static const QList<HealthMetric>& all();
    // Exact, case-sensitive.
    static const QHash<QString, HealthMetric>& byKey();
    // Alias and key, in stored order.
    static const QList<std::pair<QString, QString>>& aliases();
    // Sleep stage number to name.
    static const QMap<qint64, QString>& sleepStages();
    static const QMap<qint64, QString>& sleepStageNames() { return sleepStages(); }

    // The key as written, else an alias or a key without regard to case; none otherwise.
    static std::optional<HealthMetric> named(const QString& name);
    // At most three keys in catalog order that contain the name or that it contains.
    static QStringList suggestions(const QString& name);
    // The text shown after a value read in the unit string.
    static QString unitLabel(const QString& unit);
    // The Markdown table of the catalog: a heading row per group, one row per metric, every line
    // ending in a line feed.
    static QString markdownTable();

    static const QList<Group>& groups();
    static QString rawValue(Group group);
    static QString rawValue(Kind kind);
    static std::optional<Group> groupFromRawValue(const QString& raw);
    static std::optional<Kind> kindFromRawValue(const QString& raw);

    friend bool operator==(const HealthMetric&, const HealthMetric&) = default;
};

size_t qHash(const HealthMetric::Unit& unit, size_t seed = 0);
size_t qHash(const HealthMetric::Values& values, size_t seed = 0);
size_t qHash(const HealthMetric& metric, size_t seed = 0);
