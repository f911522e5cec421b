// The builders the families share: the path field, the Health field and the one web field.
#include "WidgetDataHealth/model/health_metric.h"
#include "platform/foundation/raw_text.h"
#include "widget/catalog/script_quoting.h"
#include "widget/catalog/visual_data_catalog.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace {

using document::DataRange;

// The order counts: titleWithRange takes the first entry when a binding names no range, so an
// average metric reads as latest, a sleep metric as last night and the other two kinds as today.
// Each kind has at least two ranges, which is also what makes titleWithRange add the range to the
// title.
QList<DataRange> healthRanges(HealthMetric::Kind kind) {
    switch (kind) {
    case HealthMetric::Kind::sum:
        return {DataRange::today, DataRange::yesterday, DataRange::thisWeek, DataRange::last7Days, DataRange::thisMonth};
    case HealthMetric::Kind::average:
        return {DataRange::latest, DataRange::today, DataRange::last7Days};
    case HealthMetric::Kind::category:
        return {DataRange::today, DataRange::last7Days, DataRange::thisMonth};
    case HealthMetric::Kind::sleep:
        return {DataRange::lastNight, DataRange::last7Days};
    }
    // The switch has no default, so a value outside the four kinds ends here with an empty list,
    // and titleWithRange then leaves the plain title.
    return {};
}

// Fallback for metrics whose curated row sets no stale hours: 168 hours are 7 days, 8760 are 365
// days and 720 are 30 days. The match is on the exact group title, so a renamed group drops to 720
// without any error.
double defaultStaleHours(const QString& groupTitle) {
    if (groupTitle == QLatin1String("Heart") || groupTitle == QLatin1String("Vitals and respiratory"))
        return 168;
    if (groupTitle == QLatin1String("Body measurements"))
        return 8760;
    return 720;
}

// Gives metrics without a curated row a number for their example. The unit is tested before the
// kind, so an average metric in percent gets 95, not 42.
double defaultSample(HealthMetric::Kind kind, const QString& unit) {
    if (unit == QLatin1String("%"))
        return 95;
    switch (kind) {
    case HealthMetric::Kind::sum:
        return 120;
    case HealthMetric::Kind::category:
        return 2;
    case HealthMetric::Kind::average:
    case HealthMetric::Kind::sleep:
        return 42;
    }
    return 42;
}

// Switches form at one hour: 59 gives "59 min", 60 gives "1h 0m" and 432 gives "7h 12m".
QString durationText(qint64 minutes) {
    if (minutes > 59)
        return QString::number(minutes / 60) % QStringLiteral("h ") % QString::number(minutes % 60) % QLatin1Char('m');
    return QString::number(minutes) % QStringLiteral(" min");
}

}  // namespace

// The result is used both for display and as the unit in the page script options, and healthField
// compares it with "%" to set isPercent.
QString healthUnitLabel(const HealthMetric& metric) {
    // A metric without a unit is either a duration or a count; sleep is a duration even when
    // countsMinutes is not set.
    if (!metric.unit)
        return metric.kind == HealthMetric::Kind::sleep || metric.countsMinutes ? QStringLiteral("min")
                                                                                : QStringLiteral("times");
    // A fixed label is shown as it stands. The std::get below throws for anything but Preferred,
    // so a further kind of unit would need its own branch before it.
    if (const auto* fixed = std::get_if<HealthMetric::Unit::Fixed>(&metric.unit->value))
        return fixed->label;
    const QString& unit = std::get<HealthMetric::Unit::Preferred>(metric.unit->value).metric;
    // These unit codes are respelled for readers; a code not listed here, such as "kg", passes
    // through unchanged.
    if (unit == QLatin1String("km/hr")) return QStringLiteral("km/h");
    if (unit == QLatin1String("degC")) return QStringLiteral("°C");
    if (unit == QLatin1String("mcg")) return QStringLiteral("µg");
    if (unit == QLatin1String("fl_oz_us")) return QStringLiteral("fl oz");
    return unit;
}

// Lowers a title for use inside a sentence, word by word, so that abbreviations survive: "Heart
// rate" becomes "heart rate", while "BMI" and "(HRV)" keep their capitals.
QString healthReadingName(const QString& title) {
    QStringList words = title.split(QLatin1Char(' '));
    for (QString& word : words) {
        // A capital after the first character, or a digit anywhere, marks a word to keep. The
        // std::min holds the start within an empty word, which split yields for two spaces in a
        // row.
        const bool keeps = std::any_of(word.cbegin() + std::min<qsizetype>(1, word.size()), word.cend(),
                                       [](QChar c) { return c.isUpper(); }) ||
                           std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
        if (!keeps)
            word = word.toLower();
    }
    return words.join(QLatin1Char(' '));
}

// Durations are tested first because a category metric may count minutes; the plain category
// branch after it would otherwise label them "times". Both branches cut the fraction off instead
// of rounding.
QString healthSampleText(const VisualDataField::Health& health) {
    if (health.kind == QLatin1String("sleep") || (health.kind == QLatin1String("category") && health.countsMinutes))
        return durationText(static_cast<qint64>(std::trunc(health.sample)));
    if (health.kind == QLatin1String("category"))
        return QString::number(static_cast<qint64>(std::trunc(health.sample))) % QStringLiteral(" times");
    // The locale is fixed so that the example does not change with the system's settings: 6410
    // with no decimals reads "6,410" everywhere.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString number = english.toString(health.sample, 'f', health.decimals);
    // An empty unit or a lone dash means there is nothing to append.
    if (health.unit.isEmpty() || health.unit == QStringLiteral("–"))
        return number;
    // Percent and degree units join the number directly, as in "97%" or "36.7°C"; other units get
    // a space, as in "98 mg/dL".
    if (health.unit.startsWith(QLatin1Char('%')) || health.unit.startsWith(QStringLiteral("°")))
        return number % health.unit;
    return number % QLatin1Char(' ') % health.unit;
}

namespace VisualDataCatalog {

// Fills the parts the builders have in common and leaves searchText unset. A builder must call
// finishSearchText once the title, group, category, id and keywords are final.
VisualDataField makeField(QString id, QString category, QString group, QString title, QStringList keywords,
                          std::optional<QString> source) {
    VisualDataField field;
    field.id = std::move(id);
    field.category = std::move(category);
    field.group = std::move(group);
    field.title = std::move(title);
    field.keywords = std::move(keywords);
    field.source = std::move(source);
    return field;
}

// Decodes the literals as UTF-8, so characters outside ASCII come through intact.
QStringList utf8Texts(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* text : list)
        result << QString::fromUtf8(text);
    return result;
}

// Takes a snapshot: a later change to the title or keywords does not reach searchText until this
// runs again.
void finishSearchText(VisualDataField& field) {
    QStringList parts{field.title, field.group, field.category, field.id};
    parts << field.keywords;
    field.searchText = normalizedSearchText(parts.join(QLatin1Char(' ')));
}

// Builds the scripts of a field that is read from one place in the page data. The path is pasted
// in as a JavaScript expression over d, such as "d.profile?.age", while the source, category and
// unit go in as quoted strings. Any kind other than text, bool or time is written out as a number.
VisualDataField pathField(const QString& id, const QString& title, const QString& category, const QString& group,
                          const QString& source, const QString& path, const QString& example, const QString& unit,
                          const QString& kind, int decimals, const std::optional<QString>& help) {
    // The "%@" marks what to return when the source has no usable data. It is filled in
    // differently for textJS and valueJS, so neither the path nor the source may contain "%@"
    // itself.
    const QString prefix = QStringLiteral("const d = veOk(W, ") % catalog::jsString(source) %
                           QStringLiteral("); if (!d) return %@; const v = ") % path % QLatin1Char(';');
    // The text script reports an unusable source through veOff; the test of W.data keeps the
    // script from failing when the page has no data at all.
    const QString off = QStringLiteral("veOff(W.data && W.data[") % catalog::jsString(source) % QStringLiteral("], ") %
                        catalog::jsString(category) % QLatin1Char(')');
    // Each tail checks the type of v before using it, so a missing or wrongly typed value shows a
    // dash. An empty string counts as missing too.
    QString textTail;
    if (kind == QLatin1String("text"))
        textTail = QStringLiteral("return typeof v === 'string' && v.length ? v : '–';");
    else if (kind == QLatin1String("bool"))
        textTail = QStringLiteral("return typeof v === 'boolean' ? (v ? 'Yes' : 'No') : '–';");
    else if (kind == QLatin1String("time"))
        textTail = QStringLiteral("return veFin(v) ? veClock(v, W) : '–';");
    else
        textTail = QStringLiteral("return veFin(v) ? veUnit(veNum(v, W, o, ") % QString::number(decimals) %
                   QStringLiteral("), ") % catalog::jsString(unit) % QStringLiteral(", o) : '–';");

    VisualDataField field = makeField(id, category, group, title, {id, group, source}, source);
    field.supportsUnit = !unit.isEmpty();
    if (kind == QLatin1String("number"))
        field.decimals = decimals;
    field.example = example;
    field.isPercent = unit == QLatin1String("%");
    field.help = help;
    // replace changes a string in place, so each script starts from its own copy of the prefix.
    field.textJS = QString(prefix).replace(QStringLiteral("%@"), off) + textTail;
    // Only number and bool fields get a valueJS, with Yes and No as 1 and 0. Text and time fields
    // stay without one, which conditionKind reads as a text field unless the id is one it singles
    // out.
    if (kind == QLatin1String("number"))
        field.valueJS = QString(prefix).replace(QStringLiteral("%@"), QStringLiteral("null")) +
                        QStringLiteral("return veFin(v) ? v : null;");
    else if (kind == QLatin1String("bool"))
        field.valueJS = QString(prefix).replace(QStringLiteral("%@"), QStringLiteral("null")) +
                        QStringLiteral("return typeof v === 'boolean' ? (v ? 1 : 0) : null;");
    finishSearchText(field);
    return field;
}

// Merges a metric with its curated row, if it has one. The merged values go into a Health record
// first, and the script options, the example and the percent flag are all taken from that record,
// so they cannot disagree.
VisualDataField healthField(const HealthMetric& metric) {
    // The pointer leads into the static override table, which is not changed after it is built, so
    // it stays valid for the whole function.
    const auto row = healthOverrides().constFind(metric.key);
    const HealthOverride* curated = row == healthOverrides().cend() ? nullptr : &*row;
    const QString groupTitle = HealthMetric::rawValue(metric.group);

    VisualDataField::Health health;
    health.key = metric.key;
    health.kind = HealthMetric::rawValue(metric.kind);
    health.unit = healthUnitLabel(metric);
    // At most one decimal is kept: a metric that asks for 2 is shown with 1, and a negative count
    // becomes 0.
    health.decimals = static_cast<int>(std::clamp<qint64>(metric.decimals, 0, 1));
    const QString title = curated ? curated->title : metric.title;
    // A curated name wins; otherwise the name comes from the title just chosen, so the curated
    // title "Steps" gives "steps" whatever the metric's own title is.
    health.name = curated && curated->name ? *curated->name : healthReadingName(title);
    health.staleHours = curated && curated->staleHours ? *curated->staleHours : defaultStaleHours(groupTitle);
    health.countsMinutes = metric.countsMinutes;
    health.sample = curated ? curated->sample : defaultSample(metric.kind, health.unit);

    // One object literal serves both scripts below, so text and value are asked for the same
    // reading. Strings pass through jsString so that quotes in a name or unit cannot break the
    // script.
    const QString options = QStringLiteral("{key:") % catalog::jsString(health.key) % QStringLiteral(",kind:") %
                            catalog::jsString(health.kind) % QStringLiteral(",unit:") % catalog::jsString(health.unit) %
                            QStringLiteral(",decimals:") % QString::number(health.decimals) % QStringLiteral(",name:") %
                            catalog::jsString(health.name) % QStringLiteral(",stale:") %
                            catalog::jsNumber(health.staleHours) % QStringLiteral(",minutes:") %
                            (health.countsMinutes ? QStringLiteral("true") : QStringLiteral("false")) % QLatin1Char('}');

    // Splits a camel case key into words for the search: "restingHeartRate" becomes "resting Heart
    // Rate". A run of capitals stays whole, so "heartRateVariabilitySDNN" ends in "Variability
    // SDNN".
    static const QRegularExpression wordStart(QStringLiteral("([a-z])([A-Z])"));
    // Only sums and averages are plain numbers with a choice of unit and decimals; the other kinds
    // are written as durations or counts.
    const bool quantity = metric.kind == HealthMetric::Kind::sum || metric.kind == HealthMetric::Kind::average;

    QStringList keywords = curated ? curated->keywords : QStringList();
    // The metric's own title is kept as a keyword, so a field with a curated title is still found
    // under it. The key is copied before replace, which would otherwise alter it.
    keywords << metric.title << metric.key << QString(metric.key).replace(wordStart, QStringLiteral("\\1 \\2"))
             << QStringLiteral("health");
    VisualDataField field = makeField(QStringLiteral("health.") + metric.key, QStringLiteral("Health"), groupTitle,
                                      title, keywords, QStringLiteral("health"));
    field.ranges = healthRanges(metric.kind);
    field.supportsUnit = quantity;
    field.supportsTime = metric.kind == HealthMetric::Kind::average || metric.kind == HealthMetric::Kind::sleep;
    if (quantity)
        field.decimals = health.decimals;
    field.example = healthSampleText(health);
    field.isPercent = health.unit == QLatin1String("%");
    // Without a curated goal the field has none; no default is made up for it.
    if (curated && curated->goal)
        field.goal = VisualDataField::Goal::fixed(*curated->goal);
    field.textJS = QStringLiteral("return veHealthText(W, o, ") % options % QStringLiteral(");");
    field.valueJS = QStringLiteral("return veHealthValue(W, o, ") % options % QStringLiteral(");");
    field.health = health;
    finishSearchText(field);
    return field;
}

// Built on the first call and then shared. The field sets no ranges, so its title is never joined
// with one.
const QList<VisualDataField>& webFields() {
    static const QList<VisualDataField> fields = [] {
        VisualDataField field = makeField(QStringLiteral("web"), QStringLiteral("Web"), QStringLiteral("Web data"),
                                          QStringLiteral("Web data"),
                                          {QStringLiteral("web"), QStringLiteral("internet"), QStringLiteral("api")},
                                          QStringLiteral("web"));
        field.supportsUnit = true;
        field.example = QStringLiteral("0.8918 EUR");
        field.help = QStringLiteral("A value from a web service, such as an exchange rate.");
        field.textJS = QStringLiteral("return veWebText(W, o);");
        field.valueJS = QStringLiteral("return veWebValue(W, o);");
        finishSearchText(field);
        return QList<VisualDataField>{field};
    }();
    return fields;
}

}  // namespace VisualDataCatalog
