// GoogleTest main inside a widgets application on a private X server with the xcb platform, with
// test-mode standard paths, so that the host's windows and settings never touch the user's. Built
// with WIDGET_TEST_WEB_ENGINE for tests whose application starts the web engine: what the engine
// reads at its start is set before the application object and any thread, as the application's
// own main does.
#include "tests/support/private_display.h"
#ifdef WIDGET_TEST_WEB_ENGINE
#include "widget/render/bridge/html_widget_renderer.h"

#include <unistd.h>
#endif

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Listing the tests (as the build does to register them) needs no X server.
bool onlyLists(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", std::strlen("--gtest_list_tests")) == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (onlyLists(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    const PrivateDisplay display;
    if (!display.isRunning()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", display.name());
    qputenv("QT_QPA_PLATFORM", "xcb");
#ifdef WIDGET_TEST_WEB_ENGINE
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    prepareWebEngine();
#endif
    QStandardPaths::setTestModeEnabled(true);
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
