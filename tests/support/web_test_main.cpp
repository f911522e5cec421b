// The main of test executables that draw pages in the web engine. Everything the engine reads
// at start-up is fixed here, before the application object: the platform, shared GL contexts,
// the sandbox (the engine refuses to run as root with it), the time zone, the language, no
// background throttling and the container file scheme (prepareWebEngine), and a font configuration that offers only the installed fonts.
#include "widget/render/bridge/html_widget_renderer.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <ctime>
#include <unistd.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=en-US");
    qputenv("FONTCONFIG_FILE", WIDGET_TEST_FONTS_CONF);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareWebEngine();

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    // No event loop ends here: the shared renderers go before the application object.
    HTMLWidgetRenderer::releaseInstances();
    return failed;
}
