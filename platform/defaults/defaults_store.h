// The typed defaults store: one JSON file per suite, keys verbatim, JSON types kept. The shared
// suite lives in the container as "Preferences/group.com.pellavin.widget-ios.json" (the desktop
// host reads and writes it too); the application's own suite lives in its config folder. Every
// operation reads the file afresh; writes are atomic and go through `update`, which holds a
// process mutex and an flock on "<file>.lock" beside it. Launch arguments "-key value" override
// reads. Without a container the shared suite reads empty and drops writes.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DefaultsStore {
public:
    // The shared suite of the application group.
    static DefaultsStore shared();
    // The application's own suite.
    static DefaultsStore application();
    // A suite in a file of the caller's choice.
    static DefaultsStore atPath(const QString& filePath);

    // The suite's file, or none when the suite is unavailable (no container).
    std::optional<QString> filePath() const;
    bool isAvailable() const { return filePath().has_value(); }

    // The stored value, a launch argument taking precedence.
    std::optional<QJsonValue> value(const QString& key) const;
    // Every stored key (launch arguments not included).
    QJsonObject dictionary() const;

    // Typed reads. A launch argument is a text; these convert it where the type allows.
    std::optional<QString> string(const QString& key) const;
    // true, false; numbers (non-zero is true); texts "YES"/"true"/non-zero numbers and "NO"/"false"/"0".
    std::optional<bool> boolean(const QString& key) const;
    std::optional<double> number(const QString& key) const;
    std::optional<QJsonArray> array(const QString& key) const;

    // Read-modify-write under the process mutex and the file lock; the file is rewritten only
    // when the change altered the dictionary. A file that does not read (which reads as empty)
    // is first kept beside the suite as "<name>.unreadable-<UTC time>[-n].json". False when the
    // suite is unavailable, the unreadable file could not be kept or the write failed.
    bool update(const std::function<void(QJsonObject&)>& change) const;
    bool setValue(const QString& key, const QJsonValue& value) const;
    bool remove(const QString& key) const;

    // The launch arguments the reads look at, program path first.
    static QStringList launchArguments();
    // Test hook: the launch arguments to read instead of the application's (none: the real ones).
    static void setLaunchArgumentsForTesting(std::optional<QStringList> arguments);

private:
    enum class Suite { shared, application, path };
    DefaultsStore(Suite suite, QString path) : suite_(suite), path_(std::move(path)) {}

    Suite suite_;
    QString path_;
};

// The launch-argument value of a key: the text after "-key" in the arguments, or none.
std::optional<QString> launchArgument(const QStringList& arguments, const QString& key);
