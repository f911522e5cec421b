/*
 * Prepends timed lines to a capped list in the shared defaults and reads them back; both
 * directions go through the same strict check, so a damaged list counts as empty for either.
 */
#include "widget/renderstore/refresh_log.h"

#include "platform/defaults/defaults_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

namespace {

const QString logKey = QStringLiteral("refreshLog");
constexpr qsizetype maximumLines = 80;

QStringList linesOf(const QJsonValue& value) {
    if (!value.isArray()) return {};
    QStringList lines;
    for (const QJsonValue& line : value.toArray()) {
        // One element that is no text discards the whole list, so the next append starts a fresh
        // log.
        if (!line.isString()) return {};
        lines << line.toString();
    }
    return lines;
}

}  // namespace

QString refreshLogTime(const QDateTime& moment) {
    return QLocale::c().toString(moment.toLocalTime(), QStringLiteral("HH:mm:ss.zzz"));
}

void appendRefreshLog(const QString& text) {
    DefaultsStore::shared().update([&](QJsonObject& dictionary) {
        // The moment is taken under the lock, so the list stays in time order across processes.
        const QString line = refreshLogTime(QDateTime::currentDateTime()) + QStringLiteral("  ") + text;
        const QStringList current = linesOf(dictionary.value(logKey));
        // The new line counts towards the limit: with 80 stored lines, indexes 0 to 78 are copied
        // and the oldest drops out.
        QJsonArray lines{line};
        for (qsizetype index = 0; index < current.size() && lines.size() < maximumLines; ++index)
            lines.append(current[index]);
        dictionary.insert(logKey, lines);
    });
}

QStringList readRefreshLog() {
    const auto stored = DefaultsStore::shared().value(logKey);
    return stored ? linesOf(*stored) : QStringList();
}
