/*
 * Turns the text of shared options into values, giving none or an error for text it can't read, so
 * that each command can word its own message.
 */
#include "widget/data/tool/tool_options.h"

#include "platform/foundation/shared_container.h"

#include <QDateTime>
#include <QSslCertificate>
#include <QSslConfiguration>

std::optional<Instant> instantOption(const QString& value) {
    // Text without an offset is read as local time: "2024-05-01T12:00:00" depends on the machine's
    // zone, the same text with a "Z" does not.
    const QDateTime moment = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!moment.isValid()) return std::nullopt;
    return Instant::fromDateTime(moment);
}

std::optional<QTimeZone> timeZoneOption(const QString& value) {
    QTimeZone zone(value.toUtf8());
    if (!zone.isValid()) return std::nullopt;
    return zone;
}

// "--trust FILE": the default TLS settings with the certificates of a PEM or DER file added to
// the trusted ones.
Result<QSslConfiguration> trustingConfiguration(const QString& file) {
    const Result<QByteArray> bytes = readFile(file);
    if (!bytes) return failure(bytes.error());
    // Data that isn't PEM gives an empty list here, and then DER is tried.
    QList<QSslCertificate> certificates = QSslCertificate::fromData(*bytes, QSsl::Pem);
    if (certificates.isEmpty()) certificates = QSslCertificate::fromData(*bytes, QSsl::Der);
    if (certificates.isEmpty()) return failure(QStringLiteral("--trust: no certificate in ") + file);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    return configuration;
}
