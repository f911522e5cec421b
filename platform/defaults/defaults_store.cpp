/*
 * Reads and writes JSON dictionaries kept one per file. A read of a key first looks among the
 * launch arguments and then loads the file; the typed reads build on value and convert or refuse
 * what it returns. A write goes through update, which loads the dictionary again under two locks,
 * lets the caller change a copy and replaces the file if needed. Reads take neither of those
 * locks. An unreadable file counts as empty for reads, but update keeps the distinction so that it
 * can set the file aside first.
 */
#include "platform/defaults/defaults_store.h"

#include "platform/foundation/file_lock.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/shared_container.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QStandardPaths>

WIDGET_LOGGING_CATEGORY(lcDefaults, "defaults")

namespace {

QMutex updateMutex;
QMutex argumentsMutex;
std::optional<QStringList> argumentsOverride;

QStringList currentLaunchArguments() {
    {
        // The inner scope releases the mutex before the application is asked.
        QMutexLocker lock(&argumentsMutex);
        if (argumentsOverride) return *argumentsOverride;
    }
    if (!QCoreApplication::instance()) return {};
    return QCoreApplication::arguments();
}

// The suite's dictionary: empty for a missing file, none for a file that exists but cannot be
// read as a JSON object.
std::optional<QJsonObject> storedDictionary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An existing file that will not open must not pass for an empty one, or update would
        // replace its contents without keeping them.
        if (QFileInfo::exists(path)) return std::nullopt;
        return QJsonObject();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// An unreadable file reads as empty.
QJsonObject readDictionary(const QString& path) {
    std::optional<QJsonObject> stored = storedDictionary(path);
    if (!stored) {
        qCWarning(lcDefaults) << "unreadable defaults file" << QFileInfo(path).fileName();
        return {};
    }
    return *stored;
}

// A launch-argument text as a JSON value: arrays and objects written as JSON read as such,
// everything else stays a text.
QJsonValue launchValue(const QString& text) {
    const QString trimmed = text.trimmed();
    // [1,2] becomes an array, while 5, true and broken JSON such as [1, stay texts, which the
    // typed reads may still convert.
    if (trimmed.startsWith(QLatin1Char('[')) || trimmed.startsWith(QLatin1Char('{'))) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError) {
            if (document.isArray()) return document.array();
            return document.object();
        }
    }
    return text;
}

}  // namespace

std::optional<QString> launchArgument(const QStringList& arguments, const QString& key) {
    const QString flag = QLatin1Char('-') + key;
    // Starts past the program path and stops one short of the end, so a flag in last place has no
    // value. With app -volume 5 and the key volume, index 1 matches and 5 is returned; the first
    // match wins.
    for (qsizetype index = 1; index + 1 < arguments.size(); ++index) {
        if (arguments[index] == flag) return arguments[index + 1];
    }
    return std::nullopt;
}

DefaultsStore DefaultsStore::shared() { return DefaultsStore(Suite::shared, {}); }

DefaultsStore DefaultsStore::application() { return DefaultsStore(Suite::application, {}); }

DefaultsStore DefaultsStore::atPath(const QString& filePath) { return DefaultsStore(Suite::path, filePath); }

std::optional<QString> DefaultsStore::filePath() const {
    switch (suite_) {
    case Suite::shared: {
        const auto root = SharedContainer::root();
        if (!root) return std::nullopt;
        return *root + QStringLiteral("/Preferences/") + QLatin1String(SharedContainer::groupIdentifier) +
               QStringLiteral(".json");
    }
    case Suite::application: {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (folder.isEmpty()) return std::nullopt;
        return folder + QStringLiteral("/defaults.json");
    }
    case Suite::path:
        // Returned without a check of the file, so a suite made by atPath counts as available even
        // before its file exists.
        return path_;
    }
    return std::nullopt;
}

std::optional<QJsonValue> DefaultsStore::value(const QString& key) const {
    // Checked before the path, so an argument answers even when the suite has no file.
    if (const auto argument = launchArgument(currentLaunchArguments(), key)) return launchValue(*argument);
    const auto path = filePath();
    if (!path) return std::nullopt;
    const QJsonObject dictionary = readDictionary(*path);
    const auto found = dictionary.constFind(key);
    // A stored null reads as none, though dictionary() still shows the key.
    if (found == dictionary.constEnd() || found->isNull() || found->isUndefined()) return std::nullopt;
    return *found;
}

QJsonObject DefaultsStore::dictionary() const {
    const auto path = filePath();
    if (!path) return {};
    return readDictionary(*path);
}

std::optional<QString> DefaultsStore::string(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !stored->isString()) return std::nullopt;
    return stored->toString();
}

std::optional<bool> DefaultsStore::boolean(const QString& key) const {
    const auto stored = value(key);
    if (!stored) return std::nullopt;
    if (stored->isBool()) return stored->toBool();
    if (stored->isDouble()) return stored->toDouble() != 0;
    if (!stored->isString()) return std::nullopt;
    const QString text = stored->toString().trimmed();
    if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Words are tried first, then numbers: 2 is true and 0 is false. Text that is neither gives
    // none, so the caller can tell it from false.
    if (const auto number = readCNumber(text)) return *number != 0;
    return std::nullopt;
}

std::optional<double> DefaultsStore::number(const QString& key) const {
    const auto stored = value(key);
    if (!stored) return std::nullopt;
    if (stored->isDouble()) return stored->toDouble();
    if (stored->isString()) return readCNumber(stored->toString().trimmed());
    return std::nullopt;
}

std::optional<QJsonArray> DefaultsStore::array(const QString& key) const {
    const auto stored = value(key);
    if (!stored || !stored->isArray()) return std::nullopt;
    return stored->toArray();
}

bool DefaultsStore::update(const std::function<void(QJsonObject&)>& change) const {
    const auto path = filePath();
    if (!path) return false;
    const QFileInfo info(*path);
    // The lock file lies in this folder, so the folder must exist before the lock is taken.
    if (!makeFolder(info.absolutePath())) {
        qCWarning(lcDefaults) << "defaults folder unavailable";
        return false;
    }
    // Both locks are held until the function returns, so change must not call update, setValue or
    // remove: updateMutex is not recursive and the thread would wait for itself.
    QMutexLocker lock(&updateMutex);
    const FileLock fileLock(*path + QStringLiteral(".lock"));
    if (!fileLock.held()) {
        qCWarning(lcDefaults) << "defaults lock unavailable";
        return false;
    }
    // Read only after both locks are held, so the change builds on the last completed update
    // rather than an older copy.
    const std::optional<QJsonObject> stored = storedDictionary(*path);
    const QJsonObject before = stored.value_or(QJsonObject());
    QJsonObject after = before;
    change(after);
    // An unchanged dictionary still creates a missing file. With an unreadable file, a change that
    // leaves the empty dictionary empty, such as remove, returns true here and the file stays
    // untouched.
    if (after == before && QFile::exists(*path)) return true;
    // An unreadable file is kept beside the suite before it is replaced, never lost.
    if (!stored) {
        const Result<QString> aside = linkUnreadableAside(*path);
        if (!aside) {
            qCWarning(lcDefaults) << "unreadable defaults file" << info.fileName() << "could not be kept; not replaced";
            return false;
        }
        qCWarning(lcDefaults) << "unreadable defaults file kept as" << QFileInfo(*aside).fileName();
    }
    const auto bytes = JsonWriter::write(after, JsonWriter::Options{.sortedKeys = true, .pretty = true});
    if (!bytes) {
        qCWarning(lcDefaults) << "defaults value cannot be written as JSON";
        return false;
    }
    if (!writeFileAtomically(*path, *bytes)) {
        qCWarning(lcDefaults) << "defaults write failed" << info.fileName();
        return false;
    }
    return true;
}

bool DefaultsStore::setValue(const QString& key, const QJsonValue& value) const {
    return update([&](QJsonObject& dictionary) { dictionary.insert(key, value); });
}

bool DefaultsStore::remove(const QString& key) const {
    // Removing an absent key from a readable, existing file counts as success and writes nothing.
    return update([&](QJsonObject& dictionary) { dictionary.remove(key); });
}

QStringList DefaultsStore::launchArguments() { return currentLaunchArguments(); }

void DefaultsStore::setLaunchArgumentsForTesting(std::optional<QStringList> arguments) {
    QMutexLocker lock(&argumentsMutex);
    argumentsOverride = std::move(arguments);
}
