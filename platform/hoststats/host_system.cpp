/*
 * Answers questions about the running machine from system calls and one sysfs file. Each reading
 * stands alone and keeps no state between calls. Failures come back as a fallback value or as
 * none, so callers need no error handling of their own.
 */
#include "platform/hoststats/host_system.h"

#include "platform/foundation/continuous_clock.h"

#include <QRegularExpression>
#include <limits>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

Instant hostBootTime(Instant now) {
    return now.addingSeconds(-durationSeconds(ContinuousClock::now()));
}

int hostProcessorCount() {
    // sysconf returns -1 when it cannot tell, which the fallback turns into 1.
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

namespace {

// A uname field up to its first zero byte, decoded as UTF-8.
QString unameField(const char* field, std::size_t capacity) {
    // strnlen stops at the field's capacity, so a field without a zero byte is not read past its
    // end.
    return QString::fromUtf8(field, qsizetype(strnlen(field, capacity)));
}

}  // namespace

QString hostKernelRelease() {
    struct utsname names {};
    if (uname(&names) != 0) return {};
    return unameField(names.release, sizeof names.release);
}

QString hostMachine() {
    struct utsname names {};
    if (uname(&names) != 0) return {};
    return unameField(names.machine, sizeof names.machine);
}

std::optional<QString> systemVersionText(const QString& release) {
    static const QRegularExpression leading(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = leading.match(release);
    if (!match.hasMatch()) return std::nullopt;
    bool majorOk = false, minorOk = false;
    const qulonglong major = match.captured(1).toULongLong(&majorOk);
    const qulonglong minor = match.captured(2).toULongLong(&minorOk);
    // toULongLong reports failure for digits too large for 64 bits, and such a release gives none.
    if (!majorOk || !minorOk) return std::nullopt;
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    bool patchOk = false;
    // A release without a third number leaves this capture empty, so patchOk stays false:
    // "6.1-rc3" gives "6.1".
    const qulonglong patch = match.captured(3).toULongLong(&patchOk);
    if (patchOk && patch > 0) text += QLatin1Char('.') + QString::number(patch);
    return text;
}

std::optional<QString> hostProductName(const HostRoots& roots) {
    const auto bytes = readHostFile(roots.sys, QStringLiteral("class/dmi/id/product_name"));
    if (!bytes) return std::nullopt;
    // Trimming drops the line end that sysfs puts after the value.
    const QString name = QString::fromUtf8(*bytes).trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<HostVolume> readHostVolume(const QString& path) {
    struct statvfs figures {};
    if (statvfs(path.toLocal8Bit().constData(), &figures) != 0) return std::nullopt;
    const unsigned long long fragment = figures.f_frsize;
    const unsigned long long limit = std::numeric_limits<qint64>::max();
    // Must precede the next test, which divides by the fragment size.
    if (fragment == 0) return std::nullopt;
    // Dividing the limit avoids a product that could itself overflow. With 4096-byte fragments,
    // counts up to 2251799813685247 fit in qint64.
    if (figures.f_blocks > limit / fragment || figures.f_bavail > limit / fragment) return std::nullopt;
    return HostVolume{qint64(figures.f_blocks * fragment), qint64(figures.f_bavail * fragment)};
}
