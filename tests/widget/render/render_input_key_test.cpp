// The render input key: its parts and order checked against texts hashed here, and the key a
// job's draw would have now changing with every input it covers, and only with the data the
// last draw read.
#include "WidgetDataKit/data_loading.h"
#include "platform/appearance/system_appearance.h"
#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/desktop/render_input_key.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/render_manifest.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace render_input_key_test {

// Makes the expected key on its own: SHA-256 over the UTF-8 bytes of the joined text, cut to the
// first 24 hex digits, which is 12 of the 32 digest bytes. A change to the digest or its length in
// renderInputKey has to be made here too.
QString hashedKey(const QString& joined) {
    return QString::fromLatin1(QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

// Sets just the two measurements the key tests vary; the rest stay as a default DeviceMetrics has
// them.
DeviceMetrics metrics(double scale, const QString& appearance) {
    DeviceMetrics measured;
    measured.scale = scale;
    measured.appearance = appearance;
    return measured;
}

// Swaps the process-wide default locale for the length of a scope. renderInputKey takes no locale
// argument, so this is how a test steers that part of the key.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    // Filled by QLocale's default constructor, which takes the default locale of that moment.
    // Members are initialized before the constructor body runs, so this holds the old locale and
    // not the one just set.
    QLocale previous_;
};

// The written texts fix the layout: label, size and scale, appearance, locale, page digest, state,
// data, with bars between them. The locale en_US becomes en-US, a whole 164 is written 164.0, and
// 1e16 becomes 1e+16 without a decimal part. With empty data the last bar stays.
TEST(RenderInputKey, JoinsItsPartsInOrderAndHashesThem) {
    const RenderJob plain{WidgetTarget{"p-1", std::nullopt}, HTMLWidgetSize::small};
    const RenderJob variant{WidgetTarget{"p-1", "night"}, HTMLWidgetSize::medium};
    const struct {
        RenderJob job;
        DeviceMetrics metrics;
        const char* locale;
        double width, height;
        const char* state;
        const char* data;
        const char* joined;
    } cases[] = {
        {plain, metrics(2, "light"), "en_US", 164, 164, "{}", "",
         "p-1/small|164.0x164.0@2.0|light|en-US|0123456789abcdef|{}|"},
        {variant, metrics(2, "dark"), "en_US", 344, 164, "{\"page\":2}", "weather=1\nhealth.steps=5",
         "p-1~night/medium|344.0x164.0@2.0|dark|en-US|0123456789abcdef|{\"page\":2}|weather=1\nhealth.steps=5"},
        {plain, metrics(1.5, "light"), "de_DE", 170.5, 164.25, "{}", "x",
         "p-1/small|170.5x164.25@1.5|light|de-DE|0123456789abcdef|{}|x"},
        {variant, metrics(3, "light"), "fr_CA", 0.1, 1e16, "{}", "",
         "p-1~night/medium|0.1x1e+16@3.0|light|fr-CA|0123456789abcdef|{}|"},
    };
    // Anchored at both ends, so a key that is longer, shorter or in upper case fails as well.
    const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{24}")));
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case starts from the process's own default
        // locale again.
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        const QString key = renderInputKey(c.job, c.metrics, QStringLiteral("0123456789abcdef"),
                                           QString::fromUtf8(c.data), c.width, c.height, QString::fromUtf8(c.state));
        EXPECT_EQ(key, hashedKey(QString::fromUtf8(c.joined))) << c.joined;
        EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
    }
    // Variants alone keep two jobs of one page and size apart.
    const RenderJob other{WidgetTarget{"p-1", "day"}, HTMLWidgetSize::medium};
    // All other arguments are equal here, so the two texts differ just in "p-1~night/medium"
    // against "p-1~day/medium".
    EXPECT_NE(renderInputKey(variant, metrics(2, "light"), "d", "", 1, 1, "{}"),
              renderInputKey(other, metrics(2, "light"), "d", "", 1, 1, "{}"));
}

// Eight bytes are 16 hex digits, shorter than the 24 of an input key. The accented letter shows
// the encoding: it is hashed as the two UTF-8 bytes c3 a9, where Latin-1 would give a single byte
// and another digest.
TEST(RenderInputKey, PageDigestIsTheFirstEightBytesOfTheSHA256) {
    EXPECT_EQ(shortSHA256Hex(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea"));
    EXPECT_EQ(shortSHA256Hex(QString()), QStringLiteral("e3b0c44298fc1c14"));
    EXPECT_EQ(shortSHA256Hex(QStringLiteral("é")), QString::fromLatin1(QCryptographicHash::hash(
                                                                           "\xc3\xa9", QCryptographicHash::Sha256)
                                                                           .toHex()
                                                                           .left(16)));
}

// A hub of two fake sources whose values the test sets.
class InputKey : public ::testing::Test {
protected:
    // Appearance and screen are fixed first because both go into the key. The page is kept as save
    // returned it, since the tests need its id, name and file location later.
    void SetUp() override {
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
        HTMLWidgetRenderer::clearDataLoadings();
        useData(21, 0.5);
        const Result<WidgetPage> saved = WidgetPages::save(QStringLiteral("p-keyed"), QStringLiteral("Keyed"), pageText);
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        page = *saved;
    }
    // The loadings go before the hub whose sources they were made for. The overrides are
    // process-wide and would otherwise reach the tests that run after this one.
    void TearDown() override {
        HTMLWidgetRenderer::clearDataLoadings();
        hub.reset();
        DeviceMetricsTesting::reset();
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }

    // New values are new sources; loadings made for the old ones are dropped.
    void useData(double temperature, double battery) {
        // Ends the old hub before the new sources are made, so the two do not exist side by side.
        hub.reset();
        FakeOptions weather;
        weather.key = QStringLiteral("weather");
        weather.payload = QJsonObject{{"temperature", temperature}};
        Fake weatherFake = makeFake(weather);
        // The counters come with the new fake, so counts start over at every useData and a test
        // has to read them before its next call.
        weatherLoads = weatherFake.counters;
        FakeOptions device;
        device.key = QStringLiteral("device");
        device.payload = QJsonObject{{"battery", battery}};
        Fake deviceFake = makeFake(device);
        deviceLoads = deviceFake.counters;
        hub.emplace(WidgetDataHub({weatherFake.source, deviceFake.source}, TimelinePolicy::application(),
                                  std::chrono::seconds(8)));
        // Cached loadings are found by a key made from the page's manifest, which does not change
        // with the values. One left here would go on answering with the old temperature.
        HTMLWidgetRenderer::clearDataLoadings();
    }
    // Runs the coroutine to its end; no value means that the job has no key.
    std::optional<QString> keyOf(const RenderJob& job) { return runTask(HTMLWidgetRenderer::inputKey(job)); }

    // Names both sources, so a draw without a record of its reads covers weather and device. The
    // variant "night" is there for the variant case below.
    const QString pageText = QStringLiteral(
        "<html><body><script type=\"application/json\" id=\"widget-manifest\">"
        "{\"sources\":[\"weather\",\"device\"],\"variants\":[{\"id\":\"night\",\"title\":\"Night\"}]}"
        "</script></body></html>");
    const RenderJob job{WidgetTarget{"p-keyed", std::nullopt}, HTMLWidgetSize::small};
    // Declared before the page and the hub, so it exists before either is set up and is destroyed
    // after both.
    TemporaryContainer container;
    WidgetPage page;
    std::optional<ScopedApplicationDataHub> hub;
    std::shared_ptr<FakeCounters> weatherLoads;
    std::shared_ptr<FakeCounters> deviceLoads;
};

TEST_F(InputKey, IsTheKeyOfThePartsADrawWouldUseNow) {
    const std::optional<QString> key = keyOf(job);
    ASSERT_TRUE(key);

    // The parts made here on their own: every source of the page, the built-in small size.
    const auto loading = WidgetPages::dataRequest(page).loading(WidgetDataContext{}, true);
    const QSet<QString> keys{"weather", "device"};
    const WidgetDataSnapshot snapshot = runTask(loading->snapshot());
    // The size is the built-in one because no display size is stored, and the state is "{}"
    // because the job has saved none.
    const QString expected = renderInputKey(job, metrics(2, "light"), shortSHA256Hex(pageText),
                                            snapshot.fingerprintOf(keys), 164, 164, QStringLiteral("{}"));
    EXPECT_EQ(*key, expected);
    // The same key from a written text. State stands before data here, although renderInputKey
    // takes the data first. The locale is not set by the test, so "en-US" needs a process whose
    // default locale is that.
    EXPECT_EQ(*key, hashedKey(QStringLiteral("p-keyed/small|164.0x164.0@2.0|light|en-US|") + shortSHA256Hex(pageText) +
                              QStringLiteral("|{}|") + snapshot.fingerprintOf(keys)));

    // The page's shared loading was used and stamped.
    const QString requestKey = WidgetPages::dataRequestKey(WidgetPages::manifest(page));
    ASSERT_TRUE(HTMLWidgetRenderer::dataLoadingCache().contains(requestKey));
    EXPECT_TRUE(HTMLWidgetRenderer::dataLoadingCache().value(requestKey).stamp.has_value());
    // Asking again with a loading already cached and stamped gives the same key, so the time of
    // use is not part of it.
    EXPECT_EQ(keyOf(job), key);
}

// Each case changes one input, takes the key, puts the input back and takes the key again. The
// last step shows that the key follows the values alone, with no trace of the change in between.
TEST_F(InputKey, ChangesWithEveryInputItCovers) {
    const std::optional<QString> base = keyOf(job);
    ASSERT_TRUE(base);
    const DefaultsStore suite = DefaultsStore::shared();
    // Emptying the optional runs LocaleScope's destructor, which is how the locale case is undone.
    std::optional<LocaleScope> locale;
    // Variant and size are properties of the job itself, so those two cases pass another job and
    // leave change and undo empty.
    const struct {
        const char* input;
        std::function<void()> change;
        std::function<void()> undo;
        RenderJob changedJob;
    } cases[] = {
        {"variant", [] {}, [] {}, RenderJob{WidgetTarget{"p-keyed", "night"}, HTMLWidgetSize::small}},
        {"size", [] {}, [] {}, RenderJob{WidgetTarget{"p-keyed", std::nullopt}, HTMLWidgetSize::medium}},
        {"scale", [] { DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 1); },
         [] { DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2); }, job},
        {"appearance", [] { SystemAppearance::setOverrideForTesting(QStringLiteral("dark")); },
         [] { SystemAppearance::setOverrideForTesting(QStringLiteral("light")); }, job},
        {"locale", [&] { locale.emplace(QLocale(QStringLiteral("de_DE"))); }, [&] { locale.reset(); }, job},
        {"stored display size", [&] { suite.setValue("displaySize.small", QJsonArray{170.5, 164}); },
         [&] { suite.remove("displaySize.small"); }, job},
        {"page text", [&] { WidgetPages::save(page.id, page.name, pageText + QStringLiteral("<!-- edited -->")); },
         [&] { WidgetPages::save(page.id, page.name, pageText); }, job},
        {"saved state", [&] { job.saveState(QStringLiteral("{\"n\":1}")); }, [&] { job.saveState("{}"); }, job},
        {"read data", [&] { useData(22, 0.5); }, [&] { useData(21, 0.5); }, job},
    };
    for (const auto& c : cases) {
        c.change();
        const std::optional<QString> changed = keyOf(c.changedJob);
        // Undone before the first assertion, so a failing case does not leave its change behind.
        c.undo();
        ASSERT_TRUE(changed) << c.input;
        EXPECT_NE(*changed, *base) << c.input;
        // For the state case undo stores "{}" where nothing was stored before, and the key is
        // still the same. For the data case it builds new sources with the old values, so the key
        // does not depend on which source objects gave them.
        EXPECT_EQ(keyOf(job), base) << c.input;
    }
}

TEST_F(InputKey, CoversOnlyTheDataTheLastDrawRead) {
    RenderManifest manifest;
    manifest.width = 164;
    manifest.height = 164;
    manifest.scale = 2;
    // Tells inputKey that the last draw read weather and not device.
    manifest.reads = QStringList{"weather"};
    ASSERT_TRUE(RenderManifest::save({}, manifest, job));

    const std::optional<QString> base = keyOf(job);
    ASSERT_TRUE(base);
    // The unread source is not merely left out of the key: it is not loaded at all.
    EXPECT_EQ(deviceLoads->loads, 0);
    EXPECT_EQ(weatherLoads->loads, 1);

    // Battery goes from 0.5 to 0.9 while the temperature stays 21, so the key holds; at 30 degrees
    // it changes.
    useData(21, 0.9);
    EXPECT_EQ(keyOf(job), base);
    useData(30, 0.5);
    EXPECT_NE(keyOf(job), base);

    // A manifest without reads covers every source the loading can read.
    manifest.reads.reset();
    ASSERT_TRUE(RenderManifest::save({}, manifest, job));
    // Goes back to the first values for a new base. The battery change that left the key alone
    // above now has to change it.
    useData(21, 0.5);
    const std::optional<QString> everything = keyOf(job);
    useData(21, 0.9);
    EXPECT_NE(keyOf(job), everything);
}

TEST_F(InputKey, NoneForAPageThatIsGoneOrUnreadable) {
    EXPECT_EQ(keyOf(RenderJob{WidgetTarget{"p-gone", std::nullopt}, HTMLWidgetSize::small}), std::nullopt);
    // The page p-keyed exists, but an id with a path in it is not followed to it.
    EXPECT_EQ(keyOf(RenderJob{WidgetTarget{"../p-keyed", std::nullopt}, HTMLWidgetSize::small}), std::nullopt);
    // Writes past WidgetPages::save, straight into the page's file. The bytes ff and fe occur
    // nowhere in valid UTF-8, so the text cannot be decoded.
    ASSERT_TRUE(writeFileAtomically(page.fileURL, QByteArray("<html>\xff\xfe</html>")));
    EXPECT_EQ(keyOf(job), std::nullopt);
    // Nothing was loaded for it.
    EXPECT_EQ(weatherLoads->loads, 0);
    EXPECT_TRUE(HTMLWidgetRenderer::dataLoadingCache().isEmpty());
}

}  // namespace render_input_key_test
