// The widget tap intent over a private session bus, served by the real adaptor and the desktop
// intent on a renderer of the test's own, with pages drawn first so that their manifests hold tap
// areas: a source action, a failing one, a page action, refresh on a current widget, a deleted
// page, hostile targets and actions, other action names and bg-refresh.
#include "platform/intents/widget_application.h"
#include "platform/intents/widget_intents.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"
#include "tests/widget/render/render_road_support.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/html_action_intent.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/render_manifest.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>

namespace tap_intent_test {

using namespace render_road;

// Fixture with both ends of the tap in one process: service exports the adaptor on the private bus
// and client calls it as another program would. The member order matters for teardown. Members are
// destroyed from last to first, so served goes, with the adaptor it owns, before the renderer, and
// both connections go before the bus.
class TapIntent : public RenderRoadTest {
protected:
    // Registers the object before the name, so that a caller who sees the name on the bus finds
    // the object already there. The tests count on the two pages drawn at the end, p-alpha and
    // p-beta, which have a small picture and no other size.
    void SetUp() override {
        RenderRoadTest::SetUp();
        ASSERT_TRUE(bus.isRunning());
        service = bus.connect(QStringLiteral("tap-service"));
        client = bus.connect(QStringLiteral("tap-client"));
        WidgetApplicationHandlers handlers;
        // Raises the count before it returns its result, so a reply that waits for the handler
        // finds the count already up to date.
        handlers.backgroundRefresh = [this]() -> QCoro::Task<Result<void>> {
            ++backgroundRefreshes;
            co_return Result<void>();
        };
        // The adaptor is a child of served, which deletes it; that is why nothing keeps the
        // pointer.
        new WidgetApplicationAdaptor(&served, service, std::make_shared<DesktopActionIntent>(renderer), handlers);
        ASSERT_TRUE(service.registerObject(QString::fromLatin1(WidgetIntents::objectPath), &served,
                                           QDBusConnection::ExportAdaptors));
        ASSERT_TRUE(service.registerService(QString::fromLatin1(WidgetIntents::busName)));
        // Pages drawn first: their manifests hold the tap areas.
        const Result<QList<HTMLWidgetRenderer::Output>> drawn = runTask(renderer.renderInstalled(
            RenderReason::app, std::nullopt, false, false, QList{smallJob("p-alpha"), smallJob("p-beta")}));
        ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    }

    // Calls ActivateAction and waits for the reply without blocking the service.
    QDBusMessage activate(const QString& name, const QVariantList& parameter) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(WidgetIntents::busName),
                                                           QString::fromLatin1(WidgetIntents::objectPath),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("ActivateAction"));
        // ActivateAction takes a name, an array of variants and a map of platform data. The list
        // is wrapped as a single argument so that it arrives as that array, and the empty map says
        // there is no platform data.
        call << name << QVariant::fromValue(parameter) << QVariantMap();
        // The service answers from this same thread's event loop, so a blocking call would wait
        // for an answer it keeps from being made. The call is sent asynchronously and the local
        // loop serves both ends until the watcher finishes. The limit of 60000 milliseconds leaves
        // time for a redraw before the reply.
        QDBusPendingCallWatcher watcher(client.asyncCall(call, 60000));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // A call that has already ended, for instance with an immediate error, needs no loop; its
        // reply can be read at once.
        if (!watcher.isFinished())
            loop.exec();
        return watcher.reply();
    }
    // The array holds one entry, the map of the tap's values. The tests of other action names send
    // an empty array through activate() instead.
    QDBusMessage tap(const QVariantMap& values) { return activate(QStringLiteral("html-widget-action"), {values}); }
    // A missing size or content leaves its key out of the map altogether, which is a different
    // message from one with an empty text.
    static QVariantMap tapValues(const QString& action, const std::optional<QString>& size,
                                 const std::optional<QString>& content) {
        QVariantMap values{{"Action", action}};
        if (size)
            values.insert(QStringLiteral("Widget size"), *size);
        if (content)
            values.insert(QStringLiteral("Widget content"), *content);
        return values;
    }
    // The time in the manifest is the tests' evidence of a redraw: a changed value means the
    // widget was drawn again, an equal one that it was left alone. The page must have a manifest
    // for its small size, as both pages do after SetUp.
    static double renderedAt(const QString& pageID) { return RenderManifest::load(smallJob(pageID))->renderedAt.secondsSince1970; }

    PrivateSessionBus bus;
    // QDBusConnection has no default constructor, so both start under an empty name and are
    // replaced by real connections in SetUp.
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    HTMLWidgetRenderer renderer;
    QObject served;
    int backgroundRefreshes = 0;
};

// Both times are read before the tap. Afterwards p-alpha must have a new one and p-beta its old
// one, which shows that the redraw was confined to the tapped widget.
TEST_F(TapIntent, ASourceActionRunsOnTheSourceAndRedrawsOnlyThatWidget) {
    const double beta = renderedAt("p-beta");
    const double alpha = renderedAt("p-alpha");
    const QDBusMessage reply = tap(tapValues("weather.toggle:7", "small", "p-alpha"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(weather->performs.load(), 1);
    EXPECT_NE(renderedAt("p-alpha"), alpha);
    EXPECT_EQ(renderedAt("p-beta"), beta);
    // The page does not see a source's action; a quick render is not complete.
    const QStringList log = refreshLogTexts();
    // The newest log entry comes first, so first() is the tap's own and not the drawing done in
    // SetUp.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^rendered via tap \(quick\) in \d+ms: p-alpha/small 1 img \d+ms)"))
                    .match(log.first())
                    .hasMatch())
        << log.join('\n').toStdString();
    // A missing flag counts as true here and would fail the check, so the manifest has to say
    // outright that the render is not complete.
    EXPECT_FALSE(RenderManifest::load(smallJob("p-alpha"))->complete.value_or(true));
}

// The caller gets a normal reply although the action failed; the failure shows up in the log
// alone. With the newest entry first, the failure at index 1 was written before the redraw at
// index 0, so the action runs first and the redraw follows regardless.
TEST_F(TapIntent, AFailingSourceActionIsLoggedAndTheWidgetStillRedrawn) {
    const QDBusMessage reply = tap(tapValues("weather.fail:1", "small", "p-alpha"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QStringList log = refreshLogTexts();
    // An assertion rather than an expectation, because the lines below index the first two
    // entries.
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("action 'weather.fail:1' failed: "))) << log[1].toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("rendered via tap (quick) in "))) << log[0].toStdString();
}

// The source is not asked to perform anything. The action's name appears in the log text,
// 've-next', where the entry for a source action has no name after "tap".
TEST_F(TapIntent, APageActionReachesTheRedraw) {
    const QDBusMessage reply = tap(tapValues("ve-next", "small", "p-alpha"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(weather->performs.load(), 0);
    EXPECT_TRUE(refreshLogTexts().first().startsWith(QStringLiteral("rendered via tap 've-next' (quick) in ")));
}

// p-alpha was drawn moments earlier in SetUp, so a refresh that names its size finds it current,
// answers normally and leaves the manifest's time as it was.
TEST_F(TapIntent, RefreshOnACurrentWidgetOnlyLogs) {
    const double alpha = renderedAt("p-alpha");
    const QDBusMessage reply = tap(tapValues("refresh", "small", "p-alpha"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(refreshLogTexts().first(), QStringLiteral("refresh tap: p-alpha/small already current"));
    EXPECT_EQ(renderedAt("p-alpha"), alpha);

    // Without a size nothing is tested for being current: every installed widget is redrawn.
    placeSmallWidgets({"p-beta"});
    // The tap still names p-alpha, yet the redraw starts with p-beta, the widget that was placed:
    // without a size the content does not pick the target.
    const QDBusMessage all = tap(tapValues("refresh", std::nullopt, "p-alpha"));
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^rendered via tap \(quick\) in \d+ms: p-beta/small 1 img)"))
                    .match(refreshLogTexts().first())
                    .hasMatch())
        << refreshLogTexts().first().toStdString();
}

TEST_F(TapIntent, ADeletedPageFailsTheSourceActionAndTheRedrawReportsIt) {
    // The page goes; its manifest stays, as when another process removed the page.
    const QString manifestPath = container.path(QStringLiteral("Renders/p-alpha/page-small.json"));
    // The manifest is read before the delete and written back after it, so the tap area stays on
    // record whatever the delete takes with it. That gets the tap past the check for unknown
    // actions, which refuses p-gone in the next test, and on to the missing page file.
    QFile kept(manifestPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray manifest = kept.readAll();
    kept.close();
    ASSERT_TRUE(WidgetPages::delete_(QStringLiteral("p-alpha")));
    ASSERT_TRUE(writeFileAtomically(manifestPath, manifest));

    const QDBusMessage reply = tap(tapValues("weather.toggle:7", "small", "p-alpha"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(weather->performs.load(), 0);
    const QStringList log = refreshLogTexts();
    // Both messages are looked up anywhere in the log, since their order is not part of this test.
    // The action fails first for want of the page file, without reaching the source, and the
    // redraw then reports the page separately.
    EXPECT_TRUE(log.contains(QStringLiteral(
        "action 'weather.toggle:7' failed: The file “p-alpha.html” couldn’t be opened because there is no such file.")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("p-alpha: page no longer exists"))) << log.join('\n').toStdString();
}

TEST_F(TapIntent, HostileTargetsAndUnshownActionsAreRefusedAndChangeNothing) {
    // A null message means that the error's name alone is compared.
    struct Case {
        QVariantMap values;
        const char* error;
        const char* message;
    };
    const char* noSuchAction = "This widget has no such action.";
    // The cases fall into three groups. Page names with a path, a tilde or a space are refused as
    // missing files, even for refresh. Actions that the drawn page does not show are refused by
    // name: 8 where 7 was drawn, a line break with text made to look like a log entry, a size that
    // was not drawn, or a page that does not exist. Values that are missing or of the wrong type
    // are invalid arguments.
    const QList<Case> cases{
        {tapValues("weather.toggle:7", "small", "../p-alpha"), "com.pellavin.widget.Error.fileNoSuchFile", nullptr},
        {tapValues("refresh", "small", "p-alpha~../../x"), "com.pellavin.widget.Error.fileNoSuchFile", nullptr},
        {tapValues("refresh", "small", "p alpha"), "com.pellavin.widget.Error.fileNoSuchFile", nullptr},
        {tapValues("weather.toggle:8", "small", "p-alpha"), "com.pellavin.widget.Error.noSuchAction", noSuchAction},
        {tapValues("weather.toggle:7\nrendered via app", "small", "p-alpha"), "com.pellavin.widget.Error.noSuchAction",
         noSuchAction},
        {tapValues("weather.toggle:7", "medium", "p-alpha"), "com.pellavin.widget.Error.noSuchAction", noSuchAction},
        {tapValues("ve-next", std::nullopt, "p-gone"), "com.pellavin.widget.Error.noSuchAction", noSuchAction},
        {QVariantMap{{"Widget size", "small"}}, "org.freedesktop.DBus.Error.InvalidArgs", nullptr},
        {QVariantMap{{"Action", 7}}, "org.freedesktop.DBus.Error.InvalidArgs", nullptr},
        {QVariantMap{{"Action", "refresh"}, {"Widget content", QStringList{"p-alpha"}}},
         "org.freedesktop.DBus.Error.InvalidArgs", nullptr},
    };
    // Listed after SetUp has drawn its pages, so the comparison after the loop shows files that a
    // refused tap added or removed.
    const QStringList before = filesUnder(container.root());
    for (const Case& c : cases) {
        const QDBusMessage reply = tap(c.values);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QString::fromLatin1(c.error)) << reply.errorMessage().toStdString();
        if (c.message)
            EXPECT_EQ(reply.errorMessage(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(filesUnder(container.root()), before);
    EXPECT_EQ(weather->performs.load(), 0);
}

// A count of exactly one at the end also shows that the refused name did not reach the refresh
// handler.
TEST_F(TapIntent, OtherActionNamesAreRefusedAndBgRefreshIsHandedOn) {
    const QDBusMessage other = activate(QStringLiteral("quit"), {});
    ASSERT_EQ(other.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(other.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    const QDBusMessage refresh = activate(QStringLiteral("bg-refresh"), {});
    EXPECT_EQ(refresh.type(), QDBusMessage::ReplyMessage) << refresh.errorMessage().toStdString();
    EXPECT_EQ(backgroundRefreshes, 1);
}

}  // namespace tap_intent_test
