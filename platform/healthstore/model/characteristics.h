// The characteristics a person sets once: the date of birth as day components and coded values
// with the platform's codes (biological sex 0–3, blood type 0–8, Fitzpatrick skin type 0–6,
// wheelchair use 0–2, activity move mode 1–2). Code 0 means not set; any integer is kept.
#pragma once

#include "platform/healthstore/model/activity_summary.h"

#include <QMap>
#include <QString>
#include <optional>

namespace healthstore {

namespace characteristic {
inline constexpr auto dateOfBirth = "HKCharacteristicTypeIdentifierDateOfBirth";
inline constexpr auto biologicalSex = "HKCharacteristicTypeIdentifierBiologicalSex";
inline constexpr auto bloodType = "HKCharacteristicTypeIdentifierBloodType";
inline constexpr auto fitzpatrickSkinType = "HKCharacteristicTypeIdentifierFitzpatrickSkinType";
inline constexpr auto wheelchairUse = "HKCharacteristicTypeIdentifierWheelchairUse";
inline constexpr auto activityMoveMode = "HKCharacteristicTypeIdentifierActivityMoveMode";
inline constexpr qint64 notSet = 0;

// Whether the identifier names a coded characteristic (every one but the date of birth).
bool isCoded(const QString& identifier);
}  // namespace characteristic

struct Characteristics {
    std::optional<DayComponents> dateOfBirth;
    QMap<QString, qint64> codes;  // coded characteristic identifier → code

    bool isEmpty() const { return !dateOfBirth && codes.isEmpty(); }
    friend bool operator==(const Characteristics&, const Characteristics&) = default;
};

}  // namespace healthstore
