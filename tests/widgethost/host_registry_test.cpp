/*
 * Runs HostRegistry's edits and reads against a real registry file in a temporary container. The
 * HostRegistry calls take no path, so each test creates its container first and keeps it alive to
 * the end. Starting content is written as raw bytes, which allows broken JSON and foreign entries;
 * results are read through HostRegistry and, where it would hide something, from the file itself.
 */
#include "widgethost/host_registry.h"

#include "platform/foundation/shared_container.h"
#include "platform/widgetcenter/widget_center.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace host_registry_test {

namespace {

// Returns void because ASSERT_TRUE needs that; a failure leaves this helper, not the calling test.
// The file closes on return, so the bytes are written out before the test reads them.
void writeRegistryBytes(const TemporaryContainer& container, const QByteArray& bytes) {
    QDir().mkpath(container.path(QStringLiteral("WidgetCenter")));
    QFile file(container.path(QLatin1String(WidgetCenter::registryFile)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Reads the file without HostRegistry, so entries and fields which that class leaves out stay
// visible. A file that can't be opened, broken JSON and an absent "widgets" key all give an empty
// array.
QJsonArray registryArray(const TemporaryContainer& container) {
    QFile file(container.path(QLatin1String(WidgetCenter::registryFile)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("widgets")).toArray();
}

}  // namespace

TEST(HostRegistry, AddChangeRemoveKeepOtherEntriesAndTheApplicationReadsTheResult) {
    const TemporaryContainer container;
    // The foreign entry has another kind and no id. It must stay in the file yet not show up among
    // the installed widgets, hence one widget below but two configurations.
    writeRegistryBytes(container, R"({"widgets":[{"kind":"OtherKind","family":"systemSmall","extra":1}]})");
    const auto id = HostRegistry::add(QStringLiteral("systemMedium"), WidgetTarget{QStringLiteral("p1"), QStringLiteral("v")},
                                      {{QStringLiteral("medium"), HomeScreenSpot{1, 0}}});
    ASSERT_TRUE(id.has_value());

    auto widgets = HostRegistry::installedWidgets();
    ASSERT_TRUE(widgets.has_value());
    ASSERT_EQ(widgets->size(), 1);
    EXPECT_EQ(widgets->first().id, *id);
    EXPECT_EQ(widgets->first().info.family, QStringLiteral("systemMedium"));
    // The spot's id is its two numbers side by side: {1, 0} gives "10".
    EXPECT_EQ(widgets->first().info.spots.value(QStringLiteral("medium")).id(), QStringLiteral("10"));
    // The application's reader sees both entries, the foreign one untouched.
    const auto configurations = WidgetCenter::currentConfigurations();
    ASSERT_TRUE(configurations.has_value());
    EXPECT_EQ(configurations->size(), 2);
    EXPECT_EQ(registryArray(container).first().toObject().value(QLatin1String("extra")).toInt(), 1);

    // The copy keeps its id, by which change() finds the entry to replace. Comparing the whole
    // widget afterwards also shows that the spots, which were not edited, survive.
    HostRegistry::HostWidget changed = widgets->first();
    changed.info.family = QStringLiteral("systemLarge");
    changed.info.content = WidgetTarget{QStringLiteral("p2"), std::nullopt};
    ASSERT_TRUE(HostRegistry::change(changed));
    widgets = HostRegistry::installedWidgets();
    ASSERT_EQ(widgets->size(), 1);
    EXPECT_EQ(widgets->first(), changed);

    ASSERT_TRUE(HostRegistry::remove(*id));
    EXPECT_TRUE(HostRegistry::installedWidgets()->isEmpty());
    EXPECT_EQ(registryArray(container).size(), 1);
    // An id that is no longer there makes remove() return false, and change() likewise refuses an
    // unknown id instead of adding an entry.
    EXPECT_FALSE(HostRegistry::remove(*id));
    changed.id = QStringLiteral("gone");
    EXPECT_FALSE(HostRegistry::change(changed));
}

TEST(HostRegistry, AnUnreadableRegistryIsAnErrorAndIsMovedAsideBeforeAnEdit) {
    const TemporaryContainer container;
    writeRegistryBytes(container, "{\"widgets\": [ broken");
    // Reading reports broken JSON as an error, not as an empty list. The add() that follows still
    // succeeds and starts a new registry holding just its own widget.
    EXPECT_FALSE(HostRegistry::installedWidgets().has_value());
    ASSERT_TRUE(HostRegistry::add(QStringLiteral("systemSmall"), std::nullopt, {}).has_value());
    EXPECT_EQ(HostRegistry::installedWidgets()->size(), 1);
    // The middle of the name varies, so a pattern finds the file. Exactly one may match, and its
    // bytes must equal the broken input, so that nothing the user had is lost.
    const QStringList aside = QDir(container.path(QStringLiteral("WidgetCenter")))
                                  .entryList({QStringLiteral("widgets.unreadable-*.json")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(container.path(QStringLiteral("WidgetCenter/") + aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"widgets\": [ broken"));
}

TEST(HostRegistry, EntriesWithoutAUsableIdOrFamilyAreLeftOut) {
    const TemporaryContainer container;
    // Two of the seven entries remain. "../x" is no usable id, the third entry has none, and the
    // second "ok-1" loses to the first, which is why the content checked below is "p1" and not
    // "p2". "ok-2" falls out for its family and "ok-3" for its content.
    writeRegistryBytes(container, R"({"widgets":[
        {"id":"ok-1","kind":"HTMLSnapshotWidget","family":"systemSmall","content":"p1"},
        {"id":"../x","kind":"HTMLSnapshotWidget","family":"systemSmall","content":"p1"},
        {"kind":"HTMLSnapshotWidget","family":"systemSmall","content":"p1"},
        {"id":"ok-1","kind":"HTMLSnapshotWidget","family":"systemSmall","content":"p2"},
        {"id":"ok-2","kind":"HTMLSnapshotWidget","family":"systemCircular","content":"p1"},
        {"id":"ok-3","kind":"HTMLSnapshotWidget","family":"systemSmall","content":"../etc"},
        {"id":"ok-4","kind":"HTMLSnapshotWidget","family":"systemLarge"}]})");
    const auto widgets = HostRegistry::installedWidgets();
    ASSERT_TRUE(widgets.has_value());
    ASSERT_EQ(widgets->size(), 2);
    EXPECT_EQ(widgets->at(0).id, QStringLiteral("ok-1"));
    EXPECT_EQ(widgets->at(0).info.content->pageID, QStringLiteral("p1"));
    EXPECT_EQ(widgets->at(1).id, QStringLiteral("ok-4"));
    // Absent content is allowed and reads as an empty optional, whereas content that is present
    // but unusable drops the whole entry.
    EXPECT_FALSE(widgets->at(1).info.content.has_value());
}

}  // namespace host_registry_test
