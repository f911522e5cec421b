// The payload schemas: fields, optional flags, integer kinds, shared objects and checks.
#include "WidgetDataDevice/device_data.h"

#include "WidgetDataKit/schema.h"

#include <gtest/gtest.h>

namespace device_schema_test {

// Returns a reference into the given schema, so that schema must outlive its use. `std::get`
// throws if the schema is not an object, which fails the test.
const QList<Schema::Field>& fieldsOf(const Schema& schema) { return std::get<Schema::Object>(schema.kind).fields; }

// Pins the number of fields per record, so adding a field means updating its count here and, where
// it applies, the two name sets below.
TEST(DeviceSchema, FieldCountsAndOptionalFlags) {
    const struct {
        // Holding references is fine because the `schema()` functions hand out long-lived objects;
        // for the device record the last line of a later test checks this by address.
        const Schema& schema;
        const char* name;
        int fields;
    } cases[] = {
        {DeviceData::schema(), "DeviceData", 14},          {DeviceNetwork::schema(), "DeviceNetwork", 11},
        {DeviceAudio::schema(), "DeviceAudio", 9},         {DeviceNetworkInterface::schema(), "DeviceNetworkInterface", 5},
        {DeviceInfo::schema(), "DeviceInfo", 5},           {DeviceAudioPort::schema(), "DeviceAudioPort", 4},
        {DeviceStorage::schema(), "DeviceStorage", 3},     {DeviceMemory::schema(), "DeviceMemory", 3},
        {DeviceCPU::schema(), "DeviceCPU", 3},             {DeviceScreen::schema(), "DeviceScreen", 3},
        {DeviceBattery::schema(), "DeviceBattery", 2},
    };
    // Matched by field name alone, across the records. A name listed here must be optional
    // wherever it occurs, and a field that is not listed must be required.
    const QSet<QString> optional{"battery",      "brightness",   "network",     "audio",    "storage",
                                 "memory",       "screen",       "supportsIPv4", "supportsIPv6", "supportsDNS",
                                 "wifiName",     "wifiBSSID",    "wifiSecurity", "interfaces", "receivedBytes",
                                 "sentBytes",    "usage",        "usageSince"};
    // Times and byte counts are left out, so they have to be plain numbers. The processor's
    // `usage` is in both sets: an integer that may be absent.
    const QSet<QString> integers{"brightness", "level",          "usedPercent",   "cores",   "usage",
                                 "volume",     "outputChannels", "inputChannels", "channels"};
    for (const auto& c : cases) {
        EXPECT_EQ(std::get<Schema::Object>(c.schema.kind).name, QString::fromLatin1(c.name));
        EXPECT_EQ(fieldsOf(c.schema).size(), c.fields) << c.name;
        for (const Schema::Field& field : fieldsOf(c.schema)) {
            EXPECT_EQ(field.isOptional, optional.contains(field.name)) << c.name << "." << qPrintable(field.name);
            EXPECT_EQ(std::holds_alternative<Schema::Integer>(field.schema.kind), integers.contains(field.name))
                << qPrintable(field.name);
        }
    }
}

// Fields are picked by position, counted from 0, so these checks also fix their order: inserting a
// field before the thermal state would make `at(3)` look at another one.
TEST(DeviceSchema, OneOfFieldsAndTypography) {
    EXPECT_EQ(fieldsOf(DeviceData::schema()).at(3).schema.typeName(),
              QStringLiteral("\"nominal\" | \"fair\" | \"serious\" | \"critical\""));
    EXPECT_EQ(fieldsOf(DeviceInfo::schema()).at(2).schema.typeName(),
              QStringLiteral("\"iPhone\" | \"iPad\" | \"Mac\" | \"other\""));
    // Plain texts although their summaries name usual values.
    EXPECT_EQ(fieldsOf(DeviceInfo::schema()).at(3).schema.typeName(), QStringLiteral("string"));
    EXPECT_EQ(fieldsOf(DeviceNetworkInterface::schema()).at(1).schema.typeName(), QStringLiteral("string"));
    // The escapes stand for an en dash here and a raised nine in the next line. A plain hyphen
    // would not match.
    EXPECT_EQ(fieldsOf(DeviceBattery::schema()).at(0).summary, QStringLiteral("Charge, 0\u2013100 %."));
    EXPECT_TRUE(fieldsOf(DeviceStorage::schema()).at(0).summary.contains(QStringLiteral("10\u2079 bytes")));
}

// A shared record must be printed once however many fields refer to it, since the fields name it
// and do not repeat its content.
TEST(DeviceSchema, ThePortObjectIsDeclaredOnce) {
    const QString declarations = DeviceData::schema().typeScriptDeclarations();
    EXPECT_EQ(declarations.count(QStringLiteral("interface DeviceAudioPort {")), 1);
    EXPECT_TRUE(declarations.contains(QStringLiteral("  outputs: DeviceAudioPort[];")));
    EXPECT_TRUE(declarations.contains(QStringLiteral("  /** Processor cores. Integer. */")));
    // Compares addresses: two calls must return the same object, not two equal ones.
    EXPECT_EQ(&DeviceData::schema(), &DeviceData::schema());
}

// Defaults are enough for the numbers, but the texts set here are needed for a valid payload of
// this test, the thermal word in particular because it must be one of four.
TEST(DeviceSchema, ChecksAPayload) {
    DeviceData data;
    data.thermalState = QStringLiteral("nominal");
    data.device = {QStringLiteral("m"), QStringLiteral("m"), QStringLiteral("other"), QStringLiteral("Linux"),
                   QStringLiteral("6.1")};
    data.timeZone = QStringLiteral("UTC");
    EXPECT_EQ(DeviceData::schema().validate(data), QStringList());
    QJsonObject json = data.toJson();
    // The record's own writer puts the time zone in whatever its value, so the gap has to be made
    // in the JSON. `$` in the message stands for the payload itself.
    json.remove(QStringLiteral("timeZone"));
    EXPECT_EQ(DeviceData::schema().validate(QJsonValue(json)), QStringList{"$.timeZone: missing (required)"});
}

}  // namespace device_schema_test
