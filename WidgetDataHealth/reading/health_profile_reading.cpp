/*
 * Fills a HealthProfile by asking the store directly, without waiting or coroutines. The birth
 * date passes through the context's calendar to give both the day text and the age; the other
 * answers are number codes that coded turns into text. No failure leaves this code: it only
 * empties the field concerned.
 */
#include "WidgetDataHealth/reading/health_profile_reading.h"

#include "WidgetDataKit/day_text.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/characteristics.h"

#include <QStringList>

namespace healthread {
namespace {

// The text of a code from 1 on; none for 0 and every code past the list.
std::optional<QString> coded(const Result<qint64>& code, const QStringList& texts) {
    // Codes count from 1 and the list from 0, so code 2 for the sex reads index 1, "male". The
    // order of each list is therefore its meaning and must not change.
    if (!code || *code < 1 || *code > texts.size()) return std::nullopt;
    return texts.at(*code - 1);
}

// Whole years from `birth` to `now`: the most years whose addition does not pass now.
std::optional<qint64> wholeYears(const WidgetCalendar& calendar, Instant birth, Instant now) {
    const std::optional<int> from = calendar.components(birth).year;
    const std::optional<int> to = calendar.components(now).year;
    if (!from || !to) return std::nullopt;
    int years = *to - *from;
    const std::optional<Instant> reached = calendar.addingYears(birth, years);
    if (!reached) return std::nullopt;
    if (now < *reached) --years;
    return years;
}

}  // namespace

HealthProfile readProfile(const healthstore::HealthStore& store, const WidgetDataContext& context) {
    namespace characteristic = healthstore::characteristic;
    HealthProfile profile;
    // The first test is for a failed question, the second for a store that has no birth date.
    if (const auto birth = store.dateOfBirth(); birth && *birth) {
        DateComponents components;
        components.year = (*birth)->year;
        components.month = (*birth)->month;
        components.day = (*birth)->day;
        if (const std::optional<Instant> date = context.calendar.date(components)) {
            profile.dateOfBirth = dayKey(context, *date);
            profile.age = wholeYears(context.calendar, *date, context.now);
        }
    }
    const auto code = [&store](const char* identifier) {
        return store.characteristicCode(QString::fromLatin1(identifier));
    };
    profile.biologicalSex = coded(code(characteristic::biologicalSex), {"female", "male", "other"});
    profile.bloodType = coded(code(characteristic::bloodType), {"A+", "A-", "B+", "B-", "AB+", "AB-", "O+", "O-"});
    profile.skinType = coded(code(characteristic::fitzpatrickSkinType), {"I", "II", "III", "IV", "V", "VI"});
    // Code 1 gives false and code 2 true; an unset code leaves the field absent, not false.
    if (const std::optional<QString> use = coded(code(characteristic::wheelchairUse), {"no", "yes"}))
        profile.wheelchairUse = *use == u"yes";
    profile.moveMode = coded(code(characteristic::activityMoveMode), {"activeEnergy", "moveTime"});
    return profile;
}

}  // namespace healthread
