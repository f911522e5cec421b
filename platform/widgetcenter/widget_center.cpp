/*
 * Reads the host's widget registry and keeps a reload counter for each widget kind. Registry JSON
 * passes through one entry reader that checks field types, content ids and spots, so a bad entry
 * is left out without failing the whole list. Reloads go the other way: the counter file is read,
 * one counter raised and the file written back under a lock. Nothing is cached between calls, so
 * each call works from the files as they are then.
 */
#include "platform/widgetcenter/widget_center.h"

#include "platform/foundation/file_lock.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/peer_ids.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/shared_container.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

WIDGET_LOGGING_CATEGORY(lcWidgetCenter, "widgetcenter")

namespace WidgetCenter {

namespace {

Error registryError(const QString& message) {
    return Error(QStringLiteral("widgetRegistryUnreadable"), message);
}

// Parsing alone doesn't make a target valid; the page id and variant must also pass the id check.
std::optional<WidgetTarget> checkedContent(const QString& text) {
    const WidgetTarget target = WidgetTarget::parse(text);
    if (!isValidTarget(target.pageID, target.variant)) return std::nullopt;
    return target;
}

// Raises invalidContent only for content that fails the id check; entries dropped for a missing or
// mistyped field aren't counted.
std::optional<WidgetInfo> readWidget(const QJsonValue& value, int& invalidContent) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(QLatin1String("kind"));
    const QJsonValue family = object.value(QLatin1String("family"));
    if (!kind.isString() || !family.isString()) return std::nullopt;
    WidgetInfo info{kind.toString(), family.toString(), std::nullopt, {}};

    const QJsonValue content = object.value(QLatin1String("content"));
    // Missing, null and empty content all mean a widget that isn't configured yet; such an entry
    // is kept, with no content.
    if (content.isString() && !content.toString().isEmpty()) {
        info.content = checkedContent(content.toString());
        if (!info.content) {
            qCWarning(lcWidgetCenter) << "registry entry with an invalid content id left out";
            ++invalidContent;
            return std::nullopt;
        }
    } else if (!content.isUndefined() && !content.isNull() && !content.isString()) {
        return std::nullopt;
    }

    const QJsonValue spots = object.value(QLatin1String("spots"));
    // Spots are read leniently: a bad size name or value loses that spot alone, and a value that
    // isn't an object leaves the spots empty.
    if (spots.isObject()) {
        const QJsonObject table = spots.toObject();
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (!fromRawValue<HTMLWidgetSize>(it.key()) || !it.value().isString()) continue;
            if (const auto spot = HomeScreenSpot::parse(it.value().toString())) info.spots.insert(it.key(), *spot);
        }
    }
    return info;
}

QString containerPath(const char* relative) {
    const auto root = SharedContainer::root();
    // An empty path stands for a container that can't be found; generation then answers 0.
    if (!root) return {};
    return *root + QLatin1Char('/') + QLatin1String(relative);
}

// A missing file, broken JSON and a root that isn't an object all read as an empty object, in
// which each counter is 0.
QJsonObject readGenerations(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject{};
}

// Counters are whole numbers; anything else counts as 0.
qint64 counterValue(const QJsonValue& value) {
    if (!value.isDouble()) return 0;
    const double number = value.toDouble();
    // The upper bound is 2^53 - 1; up to there a double holds every whole number exactly, so the
    // cast loses nothing. 7 is kept, while -1 and 4.5 count as 0.
    if (!std::isfinite(number) || number < 0 || number > 9007199254740991.0 || number != std::floor(number)) return 0;
    return static_cast<qint64>(number);
}

}  // namespace

std::optional<HTMLWidgetSize> sizeOfFamily(const QString& family) {
    if (family == QLatin1String(familySmall)) return HTMLWidgetSize::small;
    if (family == QLatin1String(familyMedium)) return HTMLWidgetSize::medium;
    if (family == QLatin1String(familyLarge)) return HTMLWidgetSize::large;
    if (family == QLatin1String(familyExtraLarge)) return HTMLWidgetSize::extraLarge;
    if (family == QLatin1String(familyExtraLargePortrait)) return HTMLWidgetSize::extraLargePortrait;
    return std::nullopt;
}

std::optional<WidgetInfo> widgetInfo(const QJsonValue& entry) {
    int invalidContent = 0;
    return readWidget(entry, invalidContent);
}

Result<QList<WidgetInfo>> currentConfigurations() {
    int invalidContent = 0;
    return currentConfigurations(invalidContent);
}

Result<QList<WidgetInfo>> currentConfigurations(int& invalidContent) {
    // Reset before anything can fail, so the caller doesn't see an old count next to an error.
    invalidContent = 0;
    const auto root = SharedContainer::root();
    if (!root) return failure(root.error());
    const QString path = *root + QLatin1Char('/') + QLatin1String(registryFile);
    // Asked first because a host that hasn't written a registry yet is no error, while a file that
    // exists but can't be read is.
    if (!QFile::exists(path)) return QList<WidgetInfo>{};
    const auto bytes = readFile(path);
    if (!bytes) return failure(bytes.error());

    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(registryError(QStringLiteral("The widget registry is not a JSON object.")));
    const QJsonValue widgets = document.object().value(QLatin1String("widgets"));
    if (!widgets.isArray()) return failure(registryError(QStringLiteral("The widget registry has no widget list.")));

    QList<WidgetInfo> result;
    for (const QJsonValue& value : widgets.toArray()) {
        if (auto info = readWidget(value, invalidContent)) result.append(std::move(*info));
    }
    return result;
}

Result<void> reloadTimelines(const QString& kind) {
    if (kind.isEmpty()) return failure(Error(QStringLiteral("invalidKind"), QStringLiteral("A widget kind is needed.")));
    const auto folder = SharedContainer::folder(QStringLiteral("WidgetCenter"));
    if (!folder) return failure(folder.error());
    // generation reads this file through generationsFile, so the two spellings must change
    // together.
    const QString path = *folder + QStringLiteral("/generations.json");
    // Held from the read to the end of the write. Otherwise two processes could both read 4 and
    // both write 5, and one reload would be lost. The lock has its own file, since a lock on the
    // data file would not carry over to a file that replaces it.
    const FileLock lock(path + QStringLiteral(".lock"));
    if (!lock.held()) return failure(FileErrors::fileWriteUnknown(path));

    QJsonObject generations = readGenerations(path);
    // A kind not yet in the file counts as 0 and becomes 1; the other kinds' values are written
    // back as they were read.
    generations.insert(kind, static_cast<double>(counterValue(generations.value(kind)) + 1));
    const Result<void> written = writeFileAtomically(path, QJsonDocument(generations).toJson(QJsonDocument::Compact));
    if (!written) qCWarning(lcWidgetCenter) << "timeline reload not written:" << written.error().message;
    return written;
}

// Takes no lock: the file is written atomically, so a reader gets either the old counters or the
// new ones.
qint64 generation(const QString& kind) {
    const QString path = containerPath(generationsFile);
    if (path.isEmpty()) return 0;
    return counterValue(readGenerations(path).value(kind));
}

}  // namespace WidgetCenter
