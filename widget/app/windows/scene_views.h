// The contents of the main and settings windows, filled by the libraries that build them:
// `ContentView` by the main window's content, `MacSettingsView` by the settings screens. Until
// a maker is registered the window shows an empty view.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;

struct ContentView {
    using Make = std::function<QWidget*()>;
    static void setMaker(Make make);
    static QWidget* make();

    // The content's own types, defined by the main window's content (main/content_view.h).
    class Body;
    enum class MainTab : std::uint8_t;
    struct JSONImportRequest;
};

struct MacSettingsView {
    using Make = std::function<QWidget*()>;
    static void setMaker(Make make);
    static QWidget* make();
};
