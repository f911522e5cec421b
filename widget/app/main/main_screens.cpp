/*
 * Keeps two process-wide registries, one of screen makers by name and one maker of gallery data
 * sessions, plus the gallery's collection list. Libraries register first and the window asks
 * later, so lookups fall back to a placeholder or a plain session.
 */
#include "widget/app/main/main_screens.h"

#include <QHash>
#include <QWidget>

namespace {

// Built on first use, so a registration during static initialisation already finds the table.
QHash<QString, MainScreens::Make>& makers() {
    static QHash<QString, MainScreens::Make> registered;
    return registered;
}

GalleryDataSession::Maker& sessionMaker() {
    static GalleryDataSession::Maker maker;
    return maker;
}

}  // namespace

void MainScreens::setMaker(const QString& name, Make make) {
    if (make)
        makers().insert(name, std::move(make));
    else
        makers().remove(name);
}

QWidget* MainScreens::make(const QString& name, const MainScreenArgs& args) {
    const auto found = makers().constFind(name);
    return found == makers().constEnd() ? nullptr : (*found)(args);
}

// A maker that returns null also ends in the placeholder. It has no parent, so the caller must
// place it.
QWidget* MainScreens::makeOrPlaceholder(const QString& name, const MainScreenArgs& args) {
    if (QWidget* screen = make(name, args)) return screen;
    auto* placeholder = new QWidget;
    placeholder->setObjectName(name + QStringLiteral(".placeholder"));
    return placeholder;
}

GalleryCollections& GalleryCollections::shared() {
    static GalleryCollections* collections = new GalleryCollections;
    return *collections;
}

void GalleryCollections::setList(List list) {
    list_ = std::move(list);
    announce();
}

void GalleryDataSession::setMaker(Maker maker) { sessionMaker() = std::move(maker); }

std::unique_ptr<GalleryDataSession> GalleryDataSession::make() {
    if (sessionMaker())
        if (auto made = sessionMaker()()) return made;
    return std::make_unique<GalleryDataSession>();
}

GalleryDataSession::~GalleryDataSession() = default;

// Staying silent on an equal mode ends the loop with the toolbar's segments.
void GalleryDataSession::setMode(Mode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    Q_EMIT modeChanged();
}
