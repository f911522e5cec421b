/*
 * Runs the way from a stored page to pixels on an X display. A page and a registry entry go into a
 * temporary container, the host program starts on a private session bus, and what it shows is
 * judged by the colour of the grabbed screen. An action call then goes over the same bus, and the
 * colour must change. The files and both environments have to be complete before the bus and the
 * host start, because the child processes can learn of the container through nothing else.
 */
#include "platform/foundation/shared_container.h"
#include "platform/intents/widget_application.h"
#include "platform/intents/widget_intents.h"
#include "tests/support/session_bus.h"
#include "widget/pages/page_store.h"

#include <QDBusMessage>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace whole_road_test {

// Orange until the page's action "next" has reached its draw, then blue.
constexpr char roadPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; background: #FF8A3D; }
  #tap { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
</style></head><body>
<script type="application/json" id="widget-manifest">{"sources":[]}</script>
<div id="tap" data-action="next"></div>
<script>
window.__vePrepareFonts = async function (W) {};
window.renderWidget = function (W) {
  document.body.style.background = W.action === 'next' ? '#3D7FFF' : '#FF8A3D';
};
</script></body></html>
)HTML";

// How many pixels of the screen are near the colour.
qsizetype pixelsNear(const QImage& image, QColor color) {
    qsizetype count = 0;
    // RGB32 has one QRgb for each pixel, so the cast of a scan line below holds whatever format
    // the screen was grabbed in. A null image has height 0 and counts 0.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Each channel may be off by at most 11. The test's orange (255, 138, 61) and blue
            // (61, 127, 255) differ by just 11 in green, so red and blue, each 194 apart, are what
            // keep the two from being taken for each other.
            if (std::abs(qRed(line[x]) - color.red()) < 12 && std::abs(qGreen(line[x]) - color.green()) < 12 &&
                std::abs(qBlue(line[x]) - color.blue()) < 12)
                ++count;
        }
    }
    return count;
}

// Window 0 is the whole screen. The waits call this on each poll, so the file is overwritten and
// the last grab stays behind as the picture of a failure.
QImage grabScreen(const QString& name) {
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(QStringLiteral(WIDGET_ROAD_PICTURES_DIR));
    image.save(QStringLiteral(WIDGET_ROAD_PICTURES_DIR "/") + name + QStringLiteral(".png"));
    return image;
}

// Stops at the first match in any subfolder. A folder that does not exist yet gives false, so this
// can be polled before anything is drawn.
bool hasPicture(const QString& folder) {
    QDirIterator pictures(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    return pictures.hasNext();
}

TEST(WholeRoadTest, AddedWidgetIsDrawnShownTappedAndRedrawn) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir data;
    QTemporaryDir config;
    // The container lies directly in the folder that the child processes get as XDG_DATA_HOME, and
    // the wait for pictures below looks in this same place.
    const QString container = data.filePath(QStringLiteral("group.com.pellavin.widget-ios"));
    SharedContainer::setRootForTesting(container);
    ASSERT_TRUE(WidgetPages::save(QStringLiteral("p-road"), QStringLiteral("Road"), QString::fromLatin1(roadPage)));
    ASSERT_TRUE(writeFileAtomically(
        container + QStringLiteral("/WidgetCenter/widgets.json"),
        R"({"widgets":[{"id":"h-road","kind":"HTMLSnapshotWidget","family":"systemSmall","content":"p-road"}]})"));
    // The override exists in this process alone and was needed for saving the page. From here on
    // the container is reached by its full path.
    SharedContainer::resetForTesting();

    QDir(data.path()).mkpath(QStringLiteral("dbus-1/services"));
    QFile service(data.filePath(QStringLiteral("dbus-1/services/com.pellavin.widget.service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    // D-Bus activation: when a message goes to this Name and nobody owns it, the bus runs Exec.
    service.write("[D-BUS Service]\nName=com.pellavin.widget\nExec=" WIDGET_DESIGNER_PROGRAM " --service --idle-exit=60\n");
    service.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    // A separate copy, because the service draws offscreen while the host needs the X display.
    QProcessEnvironment serviceEnvironment = environment;
    serviceEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    PrivateSessionBus bus({{data.filePath(QStringLiteral("dbus-1/services"))}, serviceEnvironment});
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection connection = bus.connect(QStringLiteral("road"));

    // The host shows the registry's widget and asks for pictures; the bus starts the service.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess host;
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(QStringLiteral(WIDGET_HOST_PROGRAM), {});
    ASSERT_TRUE(host.waitForStarted());

    // An EXPECT, so a missing picture still lets the screen grabs below be taken. The long limit
    // covers the start of the service as well as the first drawing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasPicture(container + QStringLiteral("/Renders/p-road")); }, 90000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelsNear(grabScreen(QStringLiteral("road-drawn")), QColor(0xFF8A3D)) > 1000; },
                                30000));

    // The tap, as the host sends it for the widget's tap area.
    QDBusMessage tap = QDBusMessage::createMethodCall(QString::fromLatin1(WidgetIntents::busName),
                                                      QString::fromLatin1(WidgetIntents::objectPath),
                                                      QString::fromLatin1(WidgetApplication::interfaceName),
                                                      QStringLiteral("ActivateAction"));
    // The arguments follow the ActivateAction signature: the action's name, a list of variants
    // that here holds this one map, and the platform data, left empty.
    const QVariantMap values{{QStringLiteral("Action"), QStringLiteral("next")},
                             {QStringLiteral("Widget size"), QStringLiteral("small")},
                             {QStringLiteral("Widget content"), QStringLiteral("p-road")}};
    tap << QStringLiteral("html-widget-action") << QVariant::fromValue(QVariantList{QVariant::fromValue(values)})
        << QVariantMap();
    // A reply shows that the call was accepted. That the action reached the page's draw is shown
    // by the blue below, which the page paints for "next" and nothing else.
    const QDBusMessage answer = connection.call(tap, QDBus::Block, 60000);
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelsNear(grabScreen(QStringLiteral("road-tapped")), QColor(0x3D7FFF)) > 1000; },
                                30000));

    // On X11 systems this is SIGTERM, and the host has to end by itself within 20 seconds.
    host.terminate();
    EXPECT_TRUE(host.waitForFinished(20000));
}

}  // namespace whole_road_test
