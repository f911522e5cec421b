// Fixtures of the host's tests: render manifests with solid-colour pictures written through the
// render store, registry files, and a test peer for the application's bus name that records
// every ActivateAction call.
#pragma once

#include "widget/renderstore/render_manifest.h"
#include "widgethost/host_registry.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One entry of a fixture manifest: its date, its colour and, optionally, the other look's colour.
struct FixtureEntry {
    Instant date;
    QColor color;
    std::optional<QColor> otherColor;
    QList<HTMLHotspot> hotspots;
};

// A picture of the size filled with the colour, with a white square in its top-left corner.
QImage fixturePicture(QSize pixels, const QColor& color);

// Writes the manifest and pictures of the job at one pixel per point; the stamp tells runs apart.
void writeFixtureManifest(const RenderJob& job, const QList<FixtureEntry>& entries, const QString& stamp,
                          QSizeF points);

// Writes "WidgetCenter/widgets.json" with the entries as given.
void writeFixtureRegistry(const QString& root, const QList<HostRegistry::HostWidget>& widgets);

// Saves the image as "<name>.png" under the build's test-pictures folder; the path.
QString saveTestPicture(const QImage& image, const QString& name);

// Whether two images show the same pixels (compared as premultiplied ARGB).
bool samePixels(const QImage& first, const QImage& second);

// The application's side of the bus in tests.
class ApplicationPeer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    struct Call {
        QString name;
        QVariantList parameter;
    };
    QList<Call> calls;

    // The calls of one action name.
    QList<Call> callsOf(const QString& name) const;

public Q_SLOTS:
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

Q_SIGNALS:
    void called();
};
