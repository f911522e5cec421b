// The render manifest's files: where they lie, reading them back, writing a draw and tidying
// the pictures the new manifest no longer names.
#include "widget/renderstore/render_manifest.h"

#include "platform/foundation/peer_ids.h"
#include "platform/foundation/shared_container.h"
#include "widget/renderstore/render_job.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr qint64 largestManifest = 1'000'000;
constexpr qint64 pictureGraceSeconds = 30;

QString fileName(const QString& path) { return path.section(QLatin1Char('/'), -1); }

// The whole name of a picture the renderer writes for a stem: "<stem>-<STAMP>[o]-<index>",
// optionally "-frost", then ".png" or ".px". Matching the whole name keeps the pictures of a
// variant "a-small" away from the tidying of variant "a"'s small job.
QRegularExpression picturePattern(const QString& stem) {
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(stem) + QStringLiteral("-[0-9A-F]{8}o?-[0-9]+(-frost)?\\.(png|px)")));
}

void tidyPictures(const QString& folder, const RenderManifest& manifest, const RenderJob& job) {
    QSet<QString> inUse;
    for (const QString& path : manifest.pictureFiles()) inUse.insert(fileName(path));
    const QRegularExpression pattern = picturePattern(job.fileStem());
    const QDir directory(folder);
    if (!directory.exists()) return;
    const QStringList names = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-pictureGraceSeconds);
    for (const QString& name : names) {
        if (inUse.contains(name) || !pattern.match(name).hasMatch()) continue;
        const QFileInfo info(directory.filePath(name));
        const QDateTime modified = info.lastModified();
        // A date that cannot be read counts as the distant past.
        if (!modified.isValid() || modified.toUTC() < cutoff) QFile::remove(info.filePath());
    }
}

// A picture path must name a file directly inside the job's page folder.
bool isPicturePathOfPage(const QString& path, const QString& pageID) {
    const QString prefix = QStringLiteral("Renders/") + pageID + QLatin1Char('/');
    if (!path.startsWith(prefix)) return false;
    const QString name = path.mid(prefix.size());
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

}  // namespace

std::optional<QString> RenderManifest::containerURL() {
    const auto root = SharedContainer::root();
    if (!root) return std::nullopt;
    return *root;
}

std::optional<QString> RenderManifest::rendersFolder() {
    const auto root = containerURL();
    if (!root) return std::nullopt;
    return *root + QStringLiteral("/Renders");
}

std::optional<QString> RenderManifest::pageFolder(const QString& pageID) {
    if (!isValidPageID(pageID)) return std::nullopt;
    const auto renders = rendersFolder();
    if (!renders) return std::nullopt;
    return *renders + QLatin1Char('/') + pageID;
}

std::optional<QString> RenderManifest::fileURL(const RenderJob& job) {
    if (!isValidTarget(job.target.pageID, job.target.variant)) return std::nullopt;
    const auto folder = pageFolder(job.target.pageID);
    if (!folder) return std::nullopt;
    return *folder + QLatin1Char('/') + job.fileStem() + QStringLiteral(".json");
}

std::optional<RenderManifest> RenderManifest::load(const RenderJob& job) {
    const auto path = fileURL(job);
    if (!path) return std::nullopt;
    QFile file(*path);
    // A size that cannot be read lets the read go on.
    if (file.exists() && file.size() > largestManifest) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(largestManifest + 1);
    if (bytes.size() > largestManifest) return std::nullopt;
    auto manifest = renderManifestFromBytes(bytes);
    if (!manifest) return std::nullopt;
    return *manifest;
}

Result<void> RenderManifest::save(const QMap<QString, QByteArray>& pictures, const RenderManifest& manifest,
                                  const RenderJob& job) {
    const auto root = containerURL();
    const auto folder = pageFolder(job.target.pageID);
    const auto manifestPath = fileURL(job);
    if (!root || !folder || !manifestPath)
        return failure(FileErrors::fileNoSuchFile(job.fileStem() + QStringLiteral(".json")));
    for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture) {
        if (!isPicturePathOfPage(picture.key(), job.target.pageID))
            return failure(FileErrors::fileWriteUnknown(picture.key()));
    }
    if (auto made = makeFolder(*folder); !made) return failure(made.error());
    for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture) {
        if (auto written = writeFileAtomically(*root + QLatin1Char('/') + picture.key(), picture.value()); !written)
            return failure(written.error());
    }
    auto bytes = renderManifestBytes(manifest);
    if (!bytes) return failure(bytes.error());
    if (auto written = writeFileAtomically(*manifestPath, *bytes); !written) return failure(written.error());
    tidyPictures(*folder, manifest, job);
    return {};
}
