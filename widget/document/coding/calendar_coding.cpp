/*
 * Converts a calendar specification between its model value and a JSON object. Decoding fails only
 * when the value is not an object; otherwise each key is read on its own, and a missing or
 * unusable value falls back to a default or stays empty. Numbers with a range are clamped and
 * lists are filtered while reading, so the rest of the program can rely on a decoded calendar
 * being within limits. Encoding writes the plain settings in full and leaves out absent colours
 * and some empty values, without repeating those checks.
 */
#include "widget/document/coding/calendar_coding.h"

#include "widget/document/coding/binding_coding.h"
#include "widget/document/coding/json_fields.h"
#include "widget/document/coding/lenient.h"
#include "widget/document/coding/style_coding.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace document {

using namespace coding;

namespace {

// The enum type is deduced from the fallback, so passing a member of the default calendar also
// picks the right set of raw values. A missing key or a text that matches no value gives the
// fallback.
template <RawTextEnum E>
E rawOr(const QJsonObject& object, QStringView key, E fallback) {
    return decodeRawIfPresent<E>(object, key).value_or(fallback);
}

// Leaves the key out when no colour is set, so that it reads back as unset and not as some
// concrete colour.
void putPaint(QJsonObject& object, const QString& key, const std::optional<Paint>& paint) {
    if (paint) object.insert(key, encodePaint(*paint));
}

}  // namespace

Result<CalendarSpec> decodeCalendarSpec(const QJsonValue& value) {
    auto object = objectOf(value);
    if (!object) return failure(object.error());
    const QJsonObject& o = *object;
    // A default-built calendar supplies most fallbacks. Changing a default in the model therefore
    // also changes how stored documents that lack the key are read.
    const CalendarSpec defaults;
    auto flag = [&](QStringView key, bool fallback) { return decodeBoolIfPresent(o, key).value_or(fallback); };
    auto paint = [&](QStringView key) { return decodeNestedIfPresent<Paint>(o, key, decodePaint); };

    CalendarSpec calendar;
    calendar.show = rawOr(o, u"show", defaults.show);
    // The clamp runs on the 64-bit value before narrowing to int, so 5000000000 becomes 12 instead
    // of wrapping around, and -30 becomes -12. Without the key the model's own offset stays.
    if (auto offset = decodeIntegerIfPresent(o, u"offset")) calendar.offset = int(std::clamp<qint64>(*offset, -12, 12));
    calendar.weekStart = rawOr(o, u"weekStart", defaults.weekStart);
    calendar.title = rawOr(o, u"title", defaults.title);
    calendar.dayNames = rawOr(o, u"dayNames", defaults.dayNames);
    calendar.dayNamesLine = flag(u"dayNamesLine", defaults.dayNamesLine);
    calendar.otherDays = rawOr(o, u"otherDays", defaults.otherDays);
    calendar.weekNumbers = flag(u"weekNumbers", defaults.weekNumbers);
    calendar.dayNamesColor = paint(u"dayNamesColor");
    calendar.titleColor = paint(u"titleColor");
    calendar.saturdayColor = paint(u"saturdayColor");
    calendar.sundayColor = paint(u"sundayColor");
    calendar.monthLine = flag(u"monthLine", defaults.monthLine);
    calendar.monthLineColor = paint(u"monthLineColor");
    // A width of 0.5 is raised to 1 and 9 is lowered to 4; without a number the default width
    // remains.
    if (auto width = decodeNumberIfPresent(o, u"monthLineWidth"))
        calendar.monthLineWidth = std::clamp(*width, 1.0, 4.0);
    calendar.mark = rawOr(o, u"mark", defaults.mark);
    // The mark colour is the one colour that always has a value; the others stay optional, which
    // is why the encoder writes this one directly.
    calendar.markColor = paint(u"markColor").value_or(defaults.markColor);
    calendar.todayColor = paint(u"todayColor");
    calendar.weekHighlight = flag(u"weekHighlight", defaults.weekHighlight);
    calendar.weekColor = paint(u"weekColor");
    calendar.under = rawOr(o, u"under", defaults.under);
    calendar.behind = rawOr(o, u"behind", defaults.behind);
    calendar.pastDays = rawOr(o, u"pastDays", defaults.pastDays);
    calendar.note = rawOr(o, u"note", defaults.note);
    calendar.eventColor = paint(u"eventColor");
    // Empty names are removed but repeated ones are kept. A missing key and an empty list both end
    // as an empty list, which the encoder omits.
    calendar.calendars = lenientTexts(o.value(u"calendars")).value_or(QStringList{});
    calendar.calendars.removeIf([](const QString& name) { return name.isEmpty(); });
    // This fallback, like the one for countdownBar, is written here as true and does not follow
    // the default calendar.
    calendar.includeAllDay = flag(u"includeAllDay", true);
    calendar.yearStyle = rawOr(o, u"yearStyle", defaults.yearStyle);
    calendar.beside = rawOr(o, u"beside", defaults.beside);
    calendar.countdownBar = flag(u"countdownBar", true);
    calendar.countdownStyle = rawOr(o, u"countdownStyle", defaults.countdownStyle);
    calendar.countdownUnits = rawOr(o, u"countdownUnits", defaults.countdownUnits);
    calendar.countdownDay = decodeStringIfPresent(o, u"countdownDay");
    // An empty day text counts as no day, so later code has one form of absence to test for.
    if (calendar.countdownDay && calendar.countdownDay->isEmpty()) calendar.countdownDay.reset();
    // Counts are held between 2 and 6: 1 becomes 2 and 10 becomes 6.
    if (auto count = decodeIntegerIfPresent(o, u"countdownCount"))
        calendar.countdownCount = int(std::clamp<qint64>(*count, 2, 6));
    calendar.countdownSource = rawOr(o, u"countdownSource", defaults.countdownSource);
    calendar.countdownWord = trimmedSpacesAndTabs(decodeStringIfPresent(o, u"countdownWord").value_or(QString()));
    // Unknown texts and repeats are skipped and the first occurrence sets the order, so valid days
    // A, B, A with an unknown text between them give A, B. If nothing is left, the default list is
    // used, so a decoded calendar cannot end up with fewer days than that by losing them all.
    QList<ReadyMadeDay> readyMade;
    for (const QString& text : lenientTexts(o.value(u"countdownReadyMade")).value_or(QStringList{})) {
        const std::optional<ReadyMadeDay> day = fromRawValue<ReadyMadeDay>(text);
        if (day && !readyMade.contains(*day)) readyMade.append(*day);
    }
    calendar.countdownReadyMade = readyMade.isEmpty() ? defaults.countdownReadyMade : readyMade;
    calendar.countdownTitle = decodeStringIfPresent(o, u"countdownTitle");
    // Only a present list replaces the model's initial value, so an empty list and a missing key
    // are handled separately. For example "a", "", "a", "b" is stored as "a", "b".
    if (auto ids = lenientTexts(o.value(u"specialDayIDs"))) {
        QStringList kept;
        for (const QString& id : *ids)
            if (!id.isEmpty() && !kept.contains(id)) kept.append(id);
        calendar.specialDayIDs = kept;
    }
    calendar.healthMetric = decodeStringIfPresent(o, u"healthMetric").value_or(QString());
    // An empty metric is treated like a missing one and takes the default.
    if (calendar.healthMetric.isEmpty()) calendar.healthMetric = defaults.healthMetric;
    calendar.healthGoal = decodeNumberIfPresent(o, u"healthGoal");
    // A goal must be finite and above zero. Infinity would pass the comparison alone, hence the
    // separate test; 0, negative numbers and infinity leave no goal.
    if (calendar.healthGoal && !(std::isfinite(*calendar.healthGoal) && *calendar.healthGoal > 0))
        calendar.healthGoal.reset();
    calendar.healthColor = paint(u"healthColor");
    calendar.healthLegend = flag(u"healthLegend", defaults.healthLegend);
    calendar.style = decodeStringIfPresent(o, u"style");
    // A place with missing or out-of-range coordinates is dropped without failing the calendar.
    calendar.weatherPlace = decodeNestedIfPresent<Place>(o, u"weatherPlace", decodePlace);
    return calendar;
}

// Values are written as they stand, without clamping or filtering, so code that edits a calendar
// must keep the limits itself; otherwise an offset of 20 would be saved and come back as 12.
QJsonObject encodeCalendarSpec(const CalendarSpec& calendar) {
    QJsonObject object;
    object.insert(QStringLiteral("show"), rawValue(calendar.show));
    object.insert(QStringLiteral("offset"), calendar.offset);
    object.insert(QStringLiteral("weekStart"), rawValue(calendar.weekStart));
    object.insert(QStringLiteral("title"), rawValue(calendar.title));
    object.insert(QStringLiteral("dayNames"), rawValue(calendar.dayNames));
    object.insert(QStringLiteral("dayNamesLine"), calendar.dayNamesLine);
    object.insert(QStringLiteral("otherDays"), rawValue(calendar.otherDays));
    object.insert(QStringLiteral("weekNumbers"), calendar.weekNumbers);
    putPaint(object, QStringLiteral("dayNamesColor"), calendar.dayNamesColor);
    putPaint(object, QStringLiteral("titleColor"), calendar.titleColor);
    putPaint(object, QStringLiteral("saturdayColor"), calendar.saturdayColor);
    putPaint(object, QStringLiteral("sundayColor"), calendar.sundayColor);
    object.insert(QStringLiteral("monthLine"), calendar.monthLine);
    putPaint(object, QStringLiteral("monthLineColor"), calendar.monthLineColor);
    object.insert(QStringLiteral("monthLineWidth"), calendar.monthLineWidth);
    object.insert(QStringLiteral("mark"), rawValue(calendar.mark));
    object.insert(QStringLiteral("markColor"), encodePaint(calendar.markColor));
    putPaint(object, QStringLiteral("todayColor"), calendar.todayColor);
    object.insert(QStringLiteral("weekHighlight"), calendar.weekHighlight);
    putPaint(object, QStringLiteral("weekColor"), calendar.weekColor);
    object.insert(QStringLiteral("under"), rawValue(calendar.under));
    object.insert(QStringLiteral("behind"), rawValue(calendar.behind));
    object.insert(QStringLiteral("pastDays"), rawValue(calendar.pastDays));
    object.insert(QStringLiteral("note"), rawValue(calendar.note));
    putPaint(object, QStringLiteral("eventColor"), calendar.eventColor);
    if (!calendar.calendars.isEmpty())
        object.insert(QStringLiteral("calendars"), QJsonArray::fromStringList(calendar.calendars));
    object.insert(QStringLiteral("includeAllDay"), calendar.includeAllDay);
    object.insert(QStringLiteral("yearStyle"), rawValue(calendar.yearStyle));
    object.insert(QStringLiteral("beside"), rawValue(calendar.beside));
    object.insert(QStringLiteral("countdownBar"), calendar.countdownBar);
    object.insert(QStringLiteral("countdownStyle"), rawValue(calendar.countdownStyle));
    object.insert(QStringLiteral("countdownUnits"), rawValue(calendar.countdownUnits));
    putText(object, QStringLiteral("countdownDay"), calendar.countdownDay);
    object.insert(QStringLiteral("countdownCount"), calendar.countdownCount);
    object.insert(QStringLiteral("countdownSource"), rawValue(calendar.countdownSource));
    // Omitting an empty word loses nothing, because the decoder turns a missing key into an empty
    // text.
    if (!calendar.countdownWord.isEmpty()) object.insert(QStringLiteral("countdownWord"), calendar.countdownWord);
    // This list is written even when empty, but the decoder answers an empty list with the default
    // days, so emptiness does not survive a round trip.
    QJsonArray readyMade;
    for (ReadyMadeDay day : calendar.countdownReadyMade) readyMade.append(rawValue(day));
    object.insert(QStringLiteral("countdownReadyMade"), readyMade);
    putText(object, QStringLiteral("countdownTitle"), calendar.countdownTitle);
    putTexts(object, QStringLiteral("specialDayIDs"), calendar.specialDayIDs);
    object.insert(QStringLiteral("healthMetric"), calendar.healthMetric);
    putNumber(object, QStringLiteral("healthGoal"), calendar.healthGoal);
    putPaint(object, QStringLiteral("healthColor"), calendar.healthColor);
    object.insert(QStringLiteral("healthLegend"), calendar.healthLegend);
    putText(object, QStringLiteral("style"), calendar.style);
    if (calendar.weatherPlace) object.insert(QStringLiteral("weatherPlace"), encodePlace(*calendar.weatherPlace));
    return object;
}

}  // namespace document
