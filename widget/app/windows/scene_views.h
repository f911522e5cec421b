// The contents of the main and settings windows, filled by the libraries that build them:
// `ContentView` by the main window's content, `MacSettingsView` by the settings screens. Until
// a maker is registered the window shows an empty view.
#pragma once

#include <functional>

class QWidget;

struct ContentView {
    using Make = std::function<QWidget*()>;
    static void setMaker(Make make);
    static QWidget* make();
};

struct MacSettingsView {
    using Make = std::function<QWidget*()>;
    static void setMaker(Make make);
    static QWidget* make();
};
