/*
 * Joins the family lists into one catalog and answers lookups and searches over it. The tables are
 * built in a chain on first use: families, then the joined list, then the id index and the search
 * entries, which both refer to places in that list. So the list must not change once made, and
 * code that builds a family must not call fields(), field() or a search, as that would re-enter a
 * static still being initialised. Search input is normalised before it reaches searchNormalized,
 * which matches and ranks it.
 */
#include "widget/catalog/visual_data_catalog.h"

#include "platform/foundation/raw_text.h"
#include "widget/catalog/field_page_entries.h"
#include "widget/catalog/field_titles.h"
#include "widget/catalog/photo_text_fields.h"
#include "widget/document/looks/reading_kinds.h"

#include <algorithm>

namespace VisualDataCatalog {
namespace {

// What search compares, made once per candidate field.
struct SearchEntry {
    // Points into fields(), whose list is made once and kept.
    const VisualDataField* field;
    QString title;
    QString category;
    // True for a Health metric without a curated row; it is one of the inputs to the rank.
    bool plainHealthMetric;
};

const QList<SearchEntry>& searchEntries() {
    static const QList<SearchEntry> entries = [] {
        QList<SearchEntry> list;
        for (const VisualDataField& field : fields()) {
            // Left out of search, these fields can still be found by id through field().
            if (field.id == QLatin1String("web") || field.category == QLatin1String("Photos"))
                continue;
            list.append({&field, normalizedSearchText(field.title), normalizedSearchText(field.category),
                         field.health && !healthOverrides().contains(field.health->key)});
        }
        return list;
    }();
    return entries;
}

// The query must already be normalised, but extra spaces are fine. Each word has to occur
// somewhere in the field's search text, in any order and also as part of a longer word. No words
// gives every candidate, unranked and in catalog order.
QList<const VisualDataField*> searchNormalized(const QString& query) {
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<const VisualDataField*> result;
    if (words.isEmpty()) {
        for (const SearchEntry& entry : searchEntries())
            result.append(entry.field);
        return result;
    }
    // Joined by single spaces, so a padded query such as " heart  rate " is ranked as "heart
    // rate".
    const QString joined = words.join(QLatin1Char(' '));
    QList<std::pair<int, const VisualDataField*>> kept;
    for (const SearchEntry& entry : searchEntries()) {
        const bool matches = std::all_of(words.cbegin(), words.cend(),
                                         [&](const QString& word) { return entry.field->searchText.contains(word); });
        if (matches)
            kept.append({searchRankOf(entry.title, entry.category, entry.plainHealthMetric, joined), entry.field});
    }
    // The smaller rank comes first. The sort must be stable because the comparison looks at the
    // rank alone: ranks 2, 1, 2 give the second field, then the first, then the third.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    result.reserve(kept.size());
    for (const auto& [rank, field] : kept)
        result.append(field);
    return result;
}

// Gives out a field's page entry and needs through the FieldPageEntries interface. It holds no
// state, so one shared instance is enough.
class CatalogPageEntries final : public catalog::FieldPageEntries {
public:
    std::optional<QString> pageEntry(const QString& fieldID) const override {
        if (const VisualDataField* found = field(fieldID))
            return found->pageEntry();
        return std::nullopt;
    }
    std::optional<VisualDataNeeds> fieldNeeds(const QString& fieldID,
                                              std::optional<document::DataRange> range) const override {
        if (const VisualDataField* found = field(fieldID))
            return found->needs(range);
        return std::nullopt;
    }
};

}  // namespace

// The order decides the positions in fields(), the order of search results of equal rank, and
// which field wins when two share an id. Each row keeps a pointer to the family's list, so a
// family function must return a list that outlives the call.
const QList<Family>& families() {
    static const QList<Family> list{
        {QStringLiteral("dateTimeFields"), &dateTimeFields()},
        {QStringLiteral("healthMetricFields"), &healthMetricFields()},
        {QStringLiteral("healthProfileFields"), &healthProfileFields()},
        {QStringLiteral("weatherNowFields"), &weatherNowFields()},
        {QStringLiteral("weatherMeasurementFields"), &weatherMeasurementFields()},
        {QStringLiteral("calendarFields"), &calendarFields()},
        {QStringLiteral("deviceStatusFields"), &deviceStatusFields()},
        {QStringLiteral("deviceFields"), &deviceFields()},
        {QStringLiteral("locationFields"), &locationFields()},
        {QStringLiteral("webFields"), &webFields()},
        {QStringLiteral("photoFields"), &photoFields()},
    };
    return list;
}

// Holds copies of the families' fields, so a field here has another address than the same field in
// its family list; compare ids, not pointers.
const QList<VisualDataField>& fields() {
    static const QList<VisualDataField> all = [] {
        QList<VisualDataField> list;
        for (const Family& family : families())
            list.append(*family.fields);
        return list;
    }();
    return all;
}

const QHash<QString, qsizetype>& fieldsByID() {
    static const QHash<QString, qsizetype> byID = [] {
        QHash<QString, qsizetype> table;
        const QList<VisualDataField>& list = fields();
        for (qsizetype index = 0; index < list.size(); ++index) {
            // insert would replace an earlier index, so this check is what lets the first field
            // win: an id found at 3 and again at 40 stays at 3.
            if (!table.contains(list.at(index).id))
                table.insert(list.at(index).id, index);
        }
        return table;
    }();
    return byID;
}

const VisualDataField* field(const QString& id) {
    const auto found = fieldsByID().constFind(id);
    return found == fieldsByID().cend() ? nullptr : &fields().at(*found);
}

QList<const VisualDataField*> search(const QString& text) { return searchNormalized(normalizedSearchText(text)); }

std::pair<QList<const VisualDataField*>, std::optional<document::DataRange>> searchWithRange(const QString& text) {
    using document::DataRange;
    // A range is read only when the whole text finds nothing, so a field whose own words include
    // "today" is found as it is, without a range.
    const QList<const VisualDataField*> plain = search(text);
    if (!plain.isEmpty())
        return {plain, std::nullopt};
    // Column by column: longer phrases before the shorter ones they hold.
    static const std::pair<const char*, DataRange> phrases[] = {
        {"last night", DataRange::lastNight}, {"tonight", DataRange::lastNight},
        {"yesterday", DataRange::yesterday},  {"this week", DataRange::thisWeek},
        {"weekly", DataRange::thisWeek},      {"week", DataRange::thisWeek},
        {"last 7 days", DataRange::last7Days}, {"7 days", DataRange::last7Days},
        {"this month", DataRange::thisMonth}, {"monthly", DataRange::thisMonth},
        {"month", DataRange::thisMonth},      {"today", DataRange::today},
        {"daily", DataRange::today},          {"latest", DataRange::latest},
        {"current", DataRange::latest},       {"now", DataRange::latest},
        {"last", DataRange::latest},
    };
    // The spaces at both ends let a phrase match whole words only, even at the start or end of the
    // text: " snow " does not contain " now ".
    const QString padded = QLatin1Char(' ') + normalizedSearchText(text) + QLatin1Char(' ');
    // The first phrase in table order decides, wherever it stands in the text, and no other is
    // tried after it. For "steps today yesterday" that is yesterday, and "today" stays in the rest
    // as a search word.
    for (const auto& [phrase, range] : phrases) {
        const QString spaced = QLatin1Char(' ') + QString::fromLatin1(phrase) + QLatin1Char(' ');
        if (!padded.contains(spaced))
            continue;
        QString rest = padded;
        // Neighbouring repeats share a space, so one pass can miss some: " week week " becomes "
        // week " and then " ". Each round shortens the text, so the loop ends.
        while (rest.contains(spaced))
            rest.replace(spaced, QStringLiteral(" "));
        QList<const VisualDataField*> kept;
        // A text that was just the phrase leaves a blank rest, which gives every candidate; the
        // range check then picks from them.
        for (const VisualDataField* found : searchNormalized(rest)) {
            if (found->ranges.contains(range))
                kept.append(found);
        }
        // A range is returned only together with fields that offer it.
        if (kept.isEmpty())
            return {{}, std::nullopt};
        return {kept, range};
    }
    return {{}, std::nullopt};
}

std::optional<document::DataFieldFacts> dataFieldFacts(const QString& id) {
    const VisualDataField* found = field(id);
    if (!found)
        return std::nullopt;
    document::DataFieldFacts facts;
    // The condition kinds 0 to 3 are the reading kinds in their order.
    facts.conditionKind = static_cast<document::ReadingKind>(conditionKind(*found));
    facts.example = found->example;
    // For a field without Health data the sample is left as the facts were created.
    if (found->health)
        facts.healthSample = found->health->sample;
    // The ranges go out as raw values, in the field's own order.
    for (const document::DataRange range : found->ranges)
        facts.ranges.append(rawValue(range));
    return facts;
}

const catalog::FieldPageEntries& pageEntries() {
    static const CatalogPageEntries entries;
    return entries;
}

}  // namespace VisualDataCatalog
