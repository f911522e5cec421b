/*
 * Turns raw host figures into rounded values for the device records and applies the coding macro
 * to the record structs. Storage takes two byte counts, processor load two samples of tick
 * counters. Neither function keeps state, and both answer none when the input cannot support a
 * figure, so callers can leave the value out instead of showing a false one.
 */
#include "WidgetDataDevice/device_data.h"

#include "WidgetDataKit/payload_coding.h"
#include "platform/foundation/numbers.h"

PAYLOAD_RECORD_CODING(DeviceBattery)
PAYLOAD_RECORD_CODING(DeviceNetworkInterface)
PAYLOAD_RECORD_CODING(DeviceNetwork)
PAYLOAD_RECORD_CODING(DeviceStorage)
PAYLOAD_RECORD_CODING(DeviceMemory)
PAYLOAD_RECORD_CODING(DeviceCPU)
PAYLOAD_RECORD_CODING(DeviceInfo)
PAYLOAD_RECORD_CODING(DeviceScreen)
PAYLOAD_RECORD_CODING(DeviceAudioPort)
PAYLOAD_RECORD_CODING(DeviceAudio)
PAYLOAD_RECORD_CODING(DeviceData)

std::optional<DeviceStorage> DeviceStorage::fromBytes(qint64 total, qint64 available) {
    if (total <= 0) return std::nullopt;
    available = std::max<qint64>(available, 0);
    DeviceStorage storage;
    // total − available cannot overflow: both are at least 0.
    storage.usedPercent = qint64(roundHalfAway(double(total - available) / double(total) * 100.0));
    // Scaling to tenths before rounding keeps one decimal: 494384795648 bytes give 4943.8, rounded
    // to 4944, so 494.4.
    storage.totalGB = roundHalfAway(double(total) / 1e8) / 10.0;
    storage.availableGB = roundHalfAway(double(available) / 1e8) / 10.0;
    return storage;
}

std::optional<qint64> DeviceCPU::usageBetween(const QList<quint64>& earlier, const QList<quint64>& later) {
    if (earlier.size() != 4 || later.size() != 4) return std::nullopt;
    quint64 sum = 0;
    for (int index = 0; index < 4; ++index) {
        if (later.at(index) < earlier.at(index)) return std::nullopt;
        // A wrapped sum would give a believable but wrong share, so overflow ends in none.
        if (__builtin_add_overflow(sum, later.at(index) - earlier.at(index), &sum)) return std::nullopt;
    }
    if (sum == 0) return std::nullopt;
    // Index 2 is idle. Differences 30, 10, 160 and 0 sum to 200, leaving 40 busy, which is 20 %.
    const quint64 busy = sum - (later.at(2) - earlier.at(2));
    return qint64(roundHalfAway(double(busy) / double(sum) * 100.0));
}
