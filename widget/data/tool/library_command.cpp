/*
 * Scans a folder of pictures into a library index and prints what the library then holds, one JSON
 * line per picture with ascending order asked for. The options and the folder are checked first,
 * then the scan must succeed before the fetch is tried, and pictureLine shapes each asset that
 * comes back. The access grant, and the index unless one is named, live in a temporary folder that
 * goes away when the command returns.
 */
#include "widget/data/tool/library_command.h"

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/json_writer.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// A default QJsonValue is null, so a missing text keeps its key in the line.
QJsonValue optionalJson(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }

QJsonObject pictureLine(const PhotoAsset& asset, const QString& folder) {
    QJsonObject position;
    if (asset.position) position = {{"latitude", asset.position->latitude}, {"longitude", asset.position->longitude}};
    return {
        {"id", asset.id},
        {"album", folder},
        {"taken", asset.creationDate.toDateTime().toUTC().toString(Qt::ISODateWithMs)},
        {"width", asset.pixelWidth},
        {"height", asset.pixelHeight},
        {"favorite", asset.favorite},
        {"rating", asset.rating ? QJsonValue(*asset.rating) : QJsonValue()},
        {"keywords", QJsonArray::fromStringList(asset.keywords)},
        {"caption", optionalJson(asset.caption)},
        {"position", asset.position ? QJsonValue(position) : QJsonValue()},
        {"screenshot", asset.screenshot},
    };
}

}  // namespace

int runLibraryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QString pictures;
    QString index;
    bool understood = !arguments.isEmpty() && arguments.first() == QLatin1String("library");
    // Starts past "library" and takes names and values in pairs. A name without a value or an
    // unknown name ends the loop and leads to the usage.
    for (qsizetype i = 1; understood && i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) understood = false;
        else if (arguments.at(i) == QLatin1String("--pictures")) pictures = arguments.at(i + 1);
        else if (arguments.at(i) == QLatin1String("--index")) index = arguments.at(i + 1);
        else understood = false;
    }
    if (!understood || pictures.isEmpty()) {
        err << "usage: widget-data library --pictures DIR [--index FILE]\n";
        err.flush();
        return 2;
    }
    // Gives an empty text for a path that doesn't exist. The resolved root also serves below to
    // make album names relative.
    const QString root = QFileInfo(pictures).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        err << "No folder at " << pictures << ".\n";
        err.flush();
        return 1;
    }
    // Full access for this run only: the grant lives in a temporary defaults file.
    const QTemporaryDir scratch;
    if (index.isEmpty()) index = scratch.filePath(QStringLiteral("photolibrary.sqlite"));
    PhotoLibrary library({DefaultsStore::atPath(scratch.filePath(QStringLiteral("defaults.json"))), root,
                          QFileInfo(index).absoluteFilePath()});
    library.setAccess(PhotoLibraryAccess::authorized);
    const Result<PhotoScanReport> scanned = QCoro::waitFor(library.rescan());
    PhotoFetchOptions oldestFirst;
    oldestFirst.ascending = true;
    // A failed scan is carried over as a failed fetch, so one branch reports both, and `scanned`
    // holds a report wherever it is read below.
    const Result<PhotoFetchResult> fetched = scanned ? library.fetch(oldestFirst) : failure(scanned.error());
    if (!fetched) {
        err << fetched.error().message << '\n';
        err.flush();
        return 1;
    }
    for (qsizetype i = 0; i < fetched->ids().size(); ++i) {
        const std::optional<PhotoAsset> asset = fetched->asset(i);
        if (!asset) continue;
        // A failed lookup and a picture without a path both become none, which gives an empty
        // album.
        const std::optional<QString> path = library.filePath(asset->id).value_or(std::nullopt);
        const QString folder = path ? QDir(root).relativeFilePath(QFileInfo(*path).absolutePath()) : QString();
        // A picture in root/Trips has the album "Trips"; one directly in the root would have ".",
        // which is printed as an empty text.
        out << JsonWriter::compact(pictureLine(*asset, folder == QLatin1String(".") ? QString() : folder)).value_or("null") << '\n';
    }
    out << "Opened " << scanned->opened << (scanned->opened == 1 ? " file.\n" : " files.\n");
    out.flush();
    return 0;
}
