/*
 * Calls the widget intents service over a private session bus and checks the entities, titles,
 * spots, errors and description it answers. The fixture holds both ends in one process: one
 * connection exports the service, another sends the calls, and the event loop has to run for a
 * reply to arrive. Typed helpers check the D-Bus signature before unpacking a reply. Tests save
 * pages straight through WidgetPages and read them back over the bus, while expected spots are
 * computed from the same HomeScreenGrid the tests can query directly.
 */
#include "widget/pages/widget_content_intent.h"

#include "platform/intents/widget_intents.h"
#include "tests/support/session_bus.h"
#include "tests/support/temporary_container.h"
#include "widget/pages/page_store.h"
#include "widget/renderstore/home_screen_grid.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace widget_content_intent_test {

// The variants go into the JSON array unescaped, so the caller passes complete objects separated
// by commas.
QString pageWithVariants(const QString& variants) {
    return QStringLiteral("<script id=\"widget-manifest\">{\"variants\":[%1]}</script>renderWidget").arg(variants);
}

// The service on one connection of a private bus, called from another as a peer would.
class IntentsOnBus : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
    // half-built service.
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        server = bus.connect(QStringLiteral("intents-server"));
        // ExportAdaptors publishes the adaptors attached to the registered object, so this must be
        // attached to root first. Root then owns it, which is why there is no matching delete.
        new WidgetIntentsAdaptor(&root, server, std::make_shared<WidgetContentIntentProvider>());
        ASSERT_TRUE(server.registerObject(QString::fromLatin1(WidgetIntents::objectPath), &root,
                                          QDBusConnection::ExportAdaptors));
        // The name is claimed after the object is exported, so whoever finds the name also finds
        // the object.
        ASSERT_TRUE(server.registerService(QString::fromLatin1(WidgetIntents::busName)));
        client = bus.connect(QStringLiteral("intents-client"));
    }

    // Sends without blocking and pumps events while waiting. The service lives on this same
    // thread, so a blocking call would wait for an answer the thread could not produce.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(WidgetIntents::busName),
                                                              QString::fromLatin1(WidgetIntents::objectPath),
                                                              QString::fromLatin1(WidgetIntents::interfaceName), method);
        message.setArguments(arguments);
        QDBusPendingCall pending = client.asyncCall(message, 10000);
        // Longer than the 10000 ms call timeout, so a lost call normally ends as a D-Bus error
        // reply and this deadline is only the backstop.
        const QDeadlineTimer deadline(15000);
        while (!pending.isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pending.reply();
    }

    // Each entity travels as three strings. D-Bus has no null, yet the tests expect nullopt in the
    // third field after unpacking. The EXPECT checks do not stop the helper, so the empty case is
    // handled before first(), which needs an element.
    QList<WidgetContentEntity> entitiesFrom(const QString& method, const QVariantList& arguments = {}) {
        const QDBusMessage reply = call(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), QStringLiteral("a(sss)"));
        if (reply.arguments().isEmpty()) return {};
        return qdbus_cast<QList<WidgetContentEntity>>(reply.arguments().first());
    }

    QList<WidgetSpotEntity> spotsFrom(const QString& method, const QVariantList& arguments) {
        const QDBusMessage reply = call(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.signature(), QStringLiteral("a(ss)"));
        if (reply.arguments().isEmpty()) return {};
        return qdbus_cast<QList<WidgetSpotEntity>>(reply.arguments().first());
    }

    // A reply without arguments gives an empty string, because value(0) falls back to an invalid
    // QVariant.
    QString titleOf(const QString& pageID, const QString& variant) {
        const QDBusMessage reply = call(QStringLiteral("WidgetContentTitle"), {pageID, variant});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).toString();
    }

    // Members are destroyed in reverse order, so the connections and root go before the bus, and
    // the container outlasts them all.
    TemporaryContainer container;
    PrivateSessionBus bus;
    QObject root;
    // QDBusConnection has no default constructor, so both start as placeholders under an empty
    // name until SetUp assigns them.
    QDBusConnection server{QString()};
    QDBusConnection client{QString()};
};

TEST_F(IntentsOnBus, TwoSavedPagesListTheirEntities) {
    const Result<WidgetPage> plain = WidgetPages::save(std::nullopt, "Plain", "<html>renderWidget</html>");
    ASSERT_TRUE(plain);
    const Result<WidgetPage> weekly = WidgetPages::save(
        std::nullopt, "Weekly", pageWithVariants(R"({"id":"week","title":"Week"},{"id":"month","title":"Month"})"));
    ASSERT_TRUE(weekly);
    // The page saved last is listed first. The expected order below depends on it.
    ASSERT_EQ(WidgetPages::list().first().id, weekly->id);

    // A variant's entity id is the page id, a tilde and the variant id, and its title joins both
    // titles with a middle dot. A page without variants keeps its bare id and title.
    const WidgetContentEntity week{weekly->id + "~week", QStringLiteral("Weekly \u00B7 Week"), std::nullopt};
    const WidgetContentEntity month{weekly->id + "~month", QStringLiteral("Weekly \u00B7 Month"), std::nullopt};
    const WidgetContentEntity page{plain->id, "Plain", std::nullopt};
    EXPECT_EQ(entitiesFrom("WidgetContentSuggested"), (QList<WidgetContentEntity>{week, month, page}));
    // The default is a list too, holding just the first suggestion.
    EXPECT_EQ(entitiesFrom("WidgetContentDefault"), QList<WidgetContentEntity>{week});

    // Asked order kept, repeats answered twice, deleted and malformed ids left out.
    const QStringList ids{month.id, page.id, "p-deleted", "../" + page.id, page.id + "~a/b", page.id};
    // Six ids go in and three entities come out. The "../" prefix and the "a/b" variant rule out
    // their ids even though the plain page itself exists.
    EXPECT_EQ(entitiesFrom("WidgetContentEntities", {ids}), (QList<WidgetContentEntity>{month, page, page}));

    struct TitleCase {
        QString page;
        QString variant;
        QString title;
    };
    // An empty, unknown or malformed variant falls back to the page's first one, and a page
    // without variants ignores it. The id "unconfigured" gets its own title only with an empty
    // variant; with "v" it reads as a deleted page.
    const TitleCase titles[] = {
        {weekly->id, "month", QStringLiteral("Weekly \u00B7 Month")},
        {weekly->id, "", QStringLiteral("Weekly \u00B7 Week")},
        {weekly->id, "gone", QStringLiteral("Weekly \u00B7 Week")},
        {weekly->id, "a/b", QStringLiteral("Weekly \u00B7 Week")},
        {plain->id, "week", "Plain"},
        {"unconfigured", "", "Choose a widget"},
        {"unconfigured", "v", "Deleted page"},
        {"p-deleted", "", "Deleted page"},
        {"../" + plain->id, "", "Deleted page"},
    };
    for (const TitleCase& c : titles) EXPECT_EQ(titleOf(c.page, c.variant), c.title) << c.page.toStdString() << " " << c.variant.toStdString();
}

TEST_F(IntentsOnBus, AnEmptyStoreHasNoEntitiesAndNoDefault) {
    EXPECT_TRUE(entitiesFrom("WidgetContentSuggested").isEmpty());
    EXPECT_TRUE(entitiesFrom("WidgetContentDefault").isEmpty());
    EXPECT_EQ(titleOf("unconfigured", ""), "Choose a widget");
}

TEST_F(IntentsOnBus, SpotsComeFromTheHomeScreenGrid) {
    const HomeScreenGrid grid = HomeScreenGrid::current();
    QList<WidgetSpotEntity> expected;
    for (const HomeScreenSpot& spot : grid.spots(HTMLWidgetSize::medium))
        expected.append({spot.id(), grid.spotTitle(spot.row, spot.column, HTMLWidgetSize::medium)});
    // Without this, two empty lists would compare equal and the check would prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(spotsFrom("WidgetSpotChoices", {"medium"}), expected);

    // A spot id is a row digit followed by a column digit: "07" is row 0, column 7 and "10" is row
    // 1, column 0. The one-digit, three-digit and letter ids are dropped without an error.
    const QStringList ids{"07", "7", "ab", "10", "123"};
    EXPECT_EQ(spotsFrom("WidgetSpotsForIDs", {ids, "large"}),
              (QList<WidgetSpotEntity>{{"07", grid.spotTitle(0, 7, HTMLWidgetSize::large)},
                                       {"10", grid.spotTitle(1, 0, HTMLWidgetSize::large)}}));
}

TEST_F(IntentsOnBus, OtherSizesAreInvalidArguments) {
    // Size names match exactly, including case, so "Small" is refused.
    for (const QString size : {"extraLargePortrait", "huge", "", "Small"}) {
        const QDBusMessage choices = call("WidgetSpotChoices", {size});
        EXPECT_EQ(choices.type(), QDBusMessage::ErrorMessage) << size.toStdString();
        EXPECT_EQ(choices.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
        // The id "00" has the proper two-digit form, which leaves the size as the argument at
        // fault.
        const QDBusMessage byID = call("WidgetSpotsForIDs", {QStringList{"00"}, size});
        EXPECT_EQ(byID.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    }
    // The counterpart to the refusals: extraLarge is accepted although extraLargePortrait is not.
    EXPECT_EQ(spotsFrom("WidgetSpotChoices", {"extraLarge"}).size(),
              HomeScreenGrid::current().spots(HTMLWidgetSize::extraLarge).size());
}

TEST_F(IntentsOnBus, TheDescriptionNamesTheIntentAndItsParameters) {
    const QDBusMessage reply = call("WidgetContentIntentDescription");
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // One string for the title, then an array of three-string parameters.
    EXPECT_EQ(reply.signature(), "sa(sss)");
    EXPECT_EQ(reply.arguments().value(0).toString(), "Widget Content");
    const auto parameters = qdbus_cast<QList<WidgetIntentParameter>>(reply.arguments().value(1));
    const QString description =
        "Where this widget sits on its Home Screen page. A see-through design needs it to line up with your wallpaper.";
    // QList equality is ordered, so this pins the parameter sequence as well. Only the content
    // parameter has an empty description.
    EXPECT_EQ(parameters, (QList<WidgetIntentParameter>{{"content", "Content", ""},
                                                        {"smallSpot", "Position on screen", description},
                                                        {"mediumSpot", "Position on screen", description},
                                                        {"largeSpot", "Position on screen", description},
                                                        {"extraLargeSpot", "Position on screen", description}}));
}

}  // namespace widget_content_intent_test
