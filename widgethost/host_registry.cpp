/*
 * Keeps the host's widgets as entries in a shared JSON file. add, change and remove each pass a
 * small edit to editRegistry, which owns the locking, reading and writing; an edit that fails
 * stops the write. installedWidgets reads without the lock and lists only entries the host can
 * show, while the edits work on the raw array, so entries left out of the list stay in the file.
 */
#include "widgethost/host_registry.h"

#include "platform/foundation/file_lock.h"
#include "platform/foundation/peer_ids.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"
#include "widgethost/host_logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <functional>

namespace HostRegistry {

namespace {

Error unreadableRegistry() {
    return Error(QStringLiteral("widgetRegistryUnreadable"), QStringLiteral("The widget registry couldn't be read."));
}

// The widget list of the file's bytes; none when they are no registry.
std::optional<QJsonArray> widgetArray(const QByteArray& bytes) {
    // Bytes that don't parse, a root that isn't an object and a "widgets" value that is missing or
    // no array all count as unreadable. An empty array is a valid registry.
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue widgets = document.object().value(QLatin1String("widgets"));
    if (!widgets.isArray()) return std::nullopt;
    return widgets.toArray();
}

Result<QString> registryPath() {
    const auto root = SharedContainer::root();
    if (!root) return failure(root.error());
    return *root + QLatin1Char('/') + QLatin1String(WidgetCenter::registryFile);
}

// Reads the widget list under the lock, lets the edit change it and writes it back.
Result<void> editRegistry(const std::function<Result<void>(QJsonArray&)>& edit) {
    const auto path = registryPath();
    if (!path) return failure(path.error());
    // The folder comes first, since on a first start there may be no place yet for the lock file
    // or the registry.
    if (auto made = makeFolder(QFileInfo(*path).absolutePath()); !made) return failure(made.error());
    // The lock sits on a neighbouring file because the registry itself can be renamed away below;
    // a lock tied to it would go with the old file.
    const FileLock lock(*path + QStringLiteral(".lock"));
    if (!lock.held()) return failure(FileErrors::fileWriteUnknown(*path));

    QJsonArray widgets;
    bool unreadable = false;
    if (QFileInfo::exists(*path)) {
        const auto bytes = readFile(*path);
        // A file that exists but can't be read ends the edit here. Only a file whose bytes were
        // read and make no registry goes on as unreadable.
        if (!bytes) return failure(bytes.error());
        if (auto array = widgetArray(*bytes))
            widgets = *array;
        else
            unreadable = true;
    }
    // The edit runs before the unreadable file is touched. On such a file the list is empty, so
    // change and remove find no id, fail and leave it in place; only add gets as far as moving it
    // aside and starting a list of one.
    if (auto edited = edit(widgets); !edited) return edited;
    if (unreadable) {
        // If the move fails, nothing is written, so the unreadable bytes are not overwritten.
        if (!QFile::rename(*path, unreadableAsidePath(*path))) return failure(FileErrors::fileWriteUnknown(*path));
        qCWarning(lcWidgetHost) << "unreadable widget registry moved aside";
    }
    QJsonObject document;
    document.insert(QStringLiteral("widgets"), widgets);
    return writeFileAtomically(*path, QJsonDocument(document).toJson(QJsonDocument::Indented));
}

// The index counts in the raw array, including entries installedWidgets leaves out, so it must not
// be mixed with positions in that list. The first match wins; -1 means none.
qsizetype indexOfID(const QJsonArray& widgets, const QString& id) {
    for (qsizetype index = 0; index < widgets.size(); ++index) {
        if (widgets.at(index).toObject().value(QLatin1String("id")) == QJsonValue(id)) return index;
    }
    return -1;
}

}  // namespace

QString familyName(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small:
        return QLatin1String(WidgetCenter::familySmall);
    case HTMLWidgetSize::medium:
        return QLatin1String(WidgetCenter::familyMedium);
    case HTMLWidgetSize::large:
        return QLatin1String(WidgetCenter::familyLarge);
    case HTMLWidgetSize::extraLarge:
        return QLatin1String(WidgetCenter::familyExtraLarge);
    case HTMLWidgetSize::extraLargePortrait:
        return QLatin1String(WidgetCenter::familyExtraLargePortrait);
    }
    // Reached only by a value outside the enum. With no default label, compilers can warn when a
    // new size lacks a case.
    return QLatin1String(WidgetCenter::familySmall);
}

Result<QList<HostWidget>> installedWidgets() {
    const auto path = registryPath();
    if (!path) return failure(path.error());
    if (!QFileInfo::exists(*path)) return QList<HostWidget>{};
    const auto bytes = readFile(*path);
    if (!bytes) return failure(bytes.error());
    const auto widgets = widgetArray(*bytes);
    if (!widgets) return failure(unreadableRegistry());

    QList<HostWidget> result;
    QSet<QString> seen;
    for (const QJsonValue& value : *widgets) {
        const QString id = value.toObject().value(QLatin1String("id")).toString();
        auto info = WidgetCenter::widgetInfo(value);
        // Entries of another kind are passed over without a warning, as the file may hold widgets
        // that aren't this host's.
        if (!info || info->kind != QLatin1String(widgetKind)) continue;
        // The first usable entry keeps a repeated id; later ones are logged and left out.
        if (!isValidPageID(id) || seen.contains(id)) {
            qCWarning(lcWidgetHost) << "registry entry without a usable id left out";
            continue;
        }
        if (!WidgetCenter::sizeOfFamily(info->family)) {
            qCWarning(lcWidgetHost) << "registry entry with an unknown family left out";
            continue;
        }
        // Marked only after the family check, so an entry with an unknown family doesn't use up
        // its id: a later good entry with the same id is still listed.
        seen.insert(id);
        result.append(HostWidget{id, std::move(*info)});
    }
    return result;
}

QJsonObject encodeWidget(const HostWidget& widget) {
    QJsonObject object;
    object.insert(QStringLiteral("id"), widget.id);
    object.insert(QStringLiteral("kind"), widget.info.kind);
    object.insert(QStringLiteral("family"), widget.info.family);
    // Absent content leaves the key out, whereas spots are written even when the map is empty.
    if (widget.info.content) object.insert(QStringLiteral("content"), widget.info.content->description());
    QJsonObject spots;
    for (auto spot = widget.info.spots.cbegin(); spot != widget.info.spots.cend(); ++spot)
        spots.insert(spot.key(), spot.value().id());
    object.insert(QStringLiteral("spots"), spots);
    return object;
}

Result<QString> add(const QString& family, const std::optional<WidgetTarget>& content,
                    const QMap<QString, HomeScreenSpot>& spots) {
    const HostWidget widget{freshUUIDString(), {QLatin1String(widgetKind), family, content, spots}};
    auto added = editRegistry([&](QJsonArray& widgets) -> Result<void> {
        widgets.append(encodeWidget(widget));
        return {};
    });
    // The id is handed out only once the entry has been written.
    if (!added) return failure(added.error());
    return widget.id;
}

Result<void> change(const HostWidget& widget) {
    return editRegistry([&](QJsonArray& widgets) -> Result<void> {
        const qsizetype index = indexOfID(widgets, widget.id);
        if (index < 0) return failure(FileErrors::fileNoSuchFile(widget.id));
        // Replaced in place, so the widget keeps its position in the file order.
        widgets.replace(index, encodeWidget(widget));
        return {};
    });
}

Result<void> remove(const QString& id) {
    return editRegistry([&](QJsonArray& widgets) -> Result<void> {
        const qsizetype index = indexOfID(widgets, id);
        if (index < 0) return failure(FileErrors::fileNoSuchFile(id));
        widgets.removeAt(index);
        return {};
    });
}

}  // namespace HostRegistry
