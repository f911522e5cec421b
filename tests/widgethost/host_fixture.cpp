/*
 * Supplies the host's tests with input and catches what the host sends back. writeFixtureManifest
 * paints one picture per look with fixturePicture, files its PNG bytes under the same relative
 * path that the manifest names, and hands both to RenderManifest::save in one call. The registry
 * and manifest writers end the process with qFatal when a write fails, so a test does not go on
 * with half a fixture. ApplicationPeer works the other way round: it stores each incoming call and
 * then signals it.
 */
#include "tests/widgethost/host_fixture.h"

#include "platform/foundation/shared_container.h"
#include "widget/renderstore/render_job.h"

#include <QBuffer>
#include <QDBusArgument>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

// The white square covers pixels 4 to 15 both ways, so pixel (0, 0) still has the plain colour,
// and a picture of 4 pixels or less in width or height shows no white at all.
QImage fixturePicture(QSize pixels, const QColor& color) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(QRect(4, 4, 12, 12), Qt::white);
    return image;
}

void writeFixtureManifest(const RenderJob& job, const QList<FixtureEntry>& entries, const QString& stamp,
                          QSizeF points) {
    RenderManifest manifest;
    manifest.width = points.width();
    manifest.height = points.height();
    manifest.scale = 1;
    manifest.renderedAt = Instant::now();
    manifest.complete = true;
    QMap<QString, QByteArray> pictures;
    const QString folder = QStringLiteral("Renders/") + job.target.pageID + QLatin1Char('/');
    // The cast cuts fractions off: 155.5 points give 155 pixels, while the manifest keeps 155.5.
    const QSize pixels(int(points.width()), int(points.height()));
    const auto png = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const FixtureEntry& fixture = entries.at(index);
        RenderEntry entry;
        entry.date = fixture.date;
        // The index keeps the paths of one run apart; with equal paths, a later picture would
        // replace an earlier one in the map. With stamp "a", the first entry's file name ends in
        // "-a-0.png".
        entry.imageFile = folder + job.fileStem() + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(index) +
                          QStringLiteral(".png");
        entry.hotspots = fixture.hotspots;
        entry.appearance = QStringLiteral("light");
        pictures.insert(entry.imageFile, png(fixturePicture(pixels, fixture.color)));
        if (fixture.otherColor) {
            RenderLook other;
            // The "o" after the stamp separates this file from the entry's main picture:
            // "-ao-0.png" beside "-a-0.png".
            other.imageFile = folder + job.fileStem() + QLatin1Char('-') + stamp + QStringLiteral("o-") +
                              QString::number(index) + QStringLiteral(".png");
            other.hotspots = fixture.hotspots;
            pictures.insert(other.imageFile, png(fixturePicture(pixels, *fixture.otherColor)));
            entry.other = other;
        }
        manifest.entries.append(entry);
    }
    const auto saved = RenderManifest::save(pictures, manifest, job);
    if (!saved) qFatal("fixture manifest not written");
}

void writeFixtureRegistry(const QString& root, const QList<HostRegistry::HostWidget>& widgets) {
    QJsonArray array;
    for (const auto& widget : widgets) array.append(HostRegistry::encodeWidget(widget));
    QJsonObject document;
    document.insert(QStringLiteral("widgets"), array);
    QDir().mkpath(root + QStringLiteral("/WidgetCenter"));
    if (!writeFileAtomically(root + QLatin1Char('/') + QLatin1String(WidgetCenter::registryFile),
                             QJsonDocument(document).toJson()))
        qFatal("fixture registry not written");
}

QString saveTestPicture(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    image.save(path);
    return path;
}

bool samePixels(const QImage& first, const QImage& second) {
    if (first.size() != second.size()) return false;
    // QImage's comparison treats differing formats as unequal, so both sides are converted first.
    // Premultiplying also makes fully transparent pixels equal, whatever colour they carried.
    return first.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
           second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QList<ApplicationPeer::Call> ApplicationPeer::callsOf(const QString& name) const {
    QList<Call> result;
    for (const Call& call : calls) {
        if (call.name == name) result.append(call);
    }
    return result;
}

void ApplicationPeer::ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap&) {
    QVariantList unpacked;
    for (const QVariant& value : parameter) {
        // A dictionary inside a variant arrives from D-Bus still marshalled. It is unpacked here
        // so that tests can compare plain maps; other values pass through unchanged and the order
        // is kept.
        if (value.canConvert<QDBusArgument>()) {
            QVariantMap map;
            value.value<QDBusArgument>() >> map;
            unpacked.append(map);
        } else {
            unpacked.append(value);
        }
    }
    // The call is stored before the signal goes out, so whoever waits for called() already finds
    // it in the list.
    calls.append(Call{name, unpacked});
    Q_EMIT called();
}
