// Checks a payload record against its captured form: the bytes the JSON writer makes of it,
// the TypeScript text of its schema, and a read of those bytes that gives the record back.
// With WIDGET_CAPTURE_PAYLOAD_FIXTURES set, the fixtures are written instead.
#pragma once

#include "WidgetDataKit/schema.h"
#include "platform/foundation/json_writer.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QString>
#include <gtest/gtest.h>

namespace payload_fixtures {

inline QByteArray fixtureBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

inline bool captureFixture(const QString& path, const QByteArray& bytes) {
    if (!qEnvironmentVariableIsSet("WIDGET_CAPTURE_PAYLOAD_FIXTURES")) return false;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return true;
}

// `folder`/`name`.json holds the written bytes and `folder`/`name`.d.ts the schema's text.
template <typename Record>
void expectCapturedForm(const Record& record, const QString& folder, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    const Result<QByteArray> written = JsonWriter::compact(QJsonValue(record.toJson()));
    ASSERT_TRUE(written.has_value());
    const QByteArray declarations = Record::schema().typeScriptDeclarations().toUtf8();
    const QString jsonPath = folder + QLatin1Char('/') + name + QStringLiteral(".json");
    const QString schemaPath = folder + QLatin1Char('/') + name + QStringLiteral(".d.ts");
    if (captureFixture(jsonPath, *written + '\n') && captureFixture(schemaPath, declarations)) return;

    EXPECT_EQ(*written + '\n', fixtureBytes(jsonPath));
    EXPECT_EQ(declarations, fixtureBytes(schemaPath));
    EXPECT_EQ(Record::schema().validate(record), QStringList());

    const QJsonValue parsed = QJsonDocument::fromJson(fixtureBytes(jsonPath)).object();
    const auto read = Record::fromJson(parsed);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(*read == record);
}

}  // namespace payload_fixtures
