/*
 * Checks how a widget travels as JSON: encoding, reading back, validating, and choosing and
 * merging the special days it carries. Most cases start from one valid fixture, change a single
 * thing and compare the exact sentence that comes back. Damage to the JSON text goes through
 * fixtureObject() and readMessage(), while damage to the typed envelope goes straight to
 * validate(). The shared checks object supplies a tiny field catalog and a chart contributor, so
 * the known fields, ranges and series counts are set here.
 */
#include "widget/pages/widget_json.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/uuid.h"
#include "widget/document/looks/reading_kinds.h"
#include "widget/pages/page_compiler.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace widget_json_test {

using pages::WidgetJSON;
using pages::WidgetJSONChecks;
using Layer = document::Layer;
using Kind = document::LayerKind;

// Two data fields (steps offers today and yesterday) and one item field.
class SmallCatalog : public document::ReadingCatalogs {
public:
    std::optional<document::ItemFieldFacts> itemField(const QString& id) const override {
        if (id == QLatin1String("event.title")) return document::ItemFieldFacts{id, QStringLiteral("event"), QStringLiteral("text"), {}};
        return std::nullopt;
    }
    // The outcomes matter to the range checks: health.stepCount lists its ranges, so thisWeek is
    // refused; time.time gives default facts, with which thisWeek passes; any other id gives
    // nullopt and counts as an unknown field.
    std::optional<document::DataFieldFacts> dataField(const QString& id) const override {
        if (id == QLatin1String("health.stepCount")) {
            document::DataFieldFacts facts;
            facts.ranges = {QStringLiteral("today"), QStringLiteral("yesterday")};
            return facts;
        }
        if (id == QLatin1String("time.time")) return document::DataFieldFacts{};
        return std::nullopt;
    }
    std::optional<QString> answerFieldKind(const document::WebPick&) const override { return std::nullopt; }
};

// One Health series per chart layer.
class SeriesCharts : public pages::ChartPageParts {
public:
    // The series is keyed by the layer's id, so chart layers with distinct ids give one series
    // each. The data limit cases count on this.
    VisualDataNeeds chartNeeds(const Layer& layer) const override {
        VisualDataNeeds needs;
        needs.series.insert(layer.id, QJsonObject{{QStringLiteral("metric"), QStringLiteral("steps")}});
        return needs;
    }
    QString chartPrelude(const QList<Layer>&) const override { return {}; }
};

// These are built in the order they are declared: contributors takes the address of charts, and
// checks is made from catalog and contributors, so keep that order.
const SmallCatalog catalog;
const SeriesCharts charts;
const pages::PageContributors contributors{.charts = &charts, .editorRuntime = QString()};
const WidgetJSONChecks checks{catalog, contributors};

const QString pngPhoto = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");

Layer textLayer(const QString& id, std::optional<document::DataBinding> binding = std::nullopt) {
    Layer layer = document::makeLayer(Kind::text);
    layer.id = id;
    layer.binding = std::move(binding);
    return layer;
}

document::DataBinding bindingTo(const QString& field) {
    document::DataBinding binding;
    binding.field = field;
    return binding;
}

// An absent dayIDs and an empty one differ: nullopt makes the calendar use all of the user's days,
// while an empty list names none. The countdown day is a separate reference that the list needn't
// contain.
Layer calendarLayer(const QString& id, std::optional<QStringList> dayIDs, std::optional<QString> countdown = {}) {
    Layer layer = document::makeLayer(Kind::calendar);
    layer.id = id;
    layer.calendar = document::CalendarSpec{};
    layer.calendar->specialDayIDs = std::move(dayIDs);
    layer.calendar->countdownDay = std::move(countdown);
    return layer;
}

// Apart from id and name the values are constant, so two days differ only through the arguments.
// The merge test builds both equal and clashing days this way.
SpecialDay day(const QString& id, const QString& name) {
    SpecialDay day;
    day.id = id;
    day.name = name;
    day.date = QStringLiteral("2026-10-29");
    day.symbol = QStringLiteral("gift");
    day.weight = QStringLiteral("semibold");
    day.color = QStringLiteral("#FF9F0A");
    return day;
}

// A fixture widget: a bound text, a photo and a calendar naming one special day.
WidgetJSON fixture() {
    WidgetJSON envelope;
    envelope.name = QStringLiteral("Morning");
    VisualWidgetDocument& document = envelope.document;
    document = VisualWidgetDocument::makeNew();
    // Later tests reach layers by position: 0 is this text, 1 is steps, 2 is image and 3 is cal. A
    // layer added to the fixture shifts indexes used elsewhere, including 4 and 5 for what the
    // merge test appends.
    document.layers[0].id = QStringLiteral("title");
    auto steps = bindingTo(QStringLiteral("health.stepCount"));
    steps.range = document::DataRange::today;
    document.layers.append(textLayer(QStringLiteral("steps"), steps));
    Layer image = document::makeLayer(Kind::image);
    image.id = QStringLiteral("image");
    image.photo = QStringLiteral("p1");
    document.layers.append(image);
    document.photos.insert(QStringLiteral("p1"), pngPhoto);
    document.layers.append(calendarLayer(QStringLiteral("cal"), QStringList{QStringLiteral("D1")}));
    envelope.specialDays = {day(QStringLiteral("D1"), QStringLiteral("Trip"))};
    return envelope;
}

QJsonObject fixtureObject() {
    const auto bytes = fixture().encoded();
    return QJsonDocument::fromJson(*bytes).object();
}

QByteArray bytesOf(const QJsonValue& value) { return *JsonWriter::compact(value); }

// Turns both outcomes into one string so a table can compare them; the parentheses in "(read)"
// keep success apart from an error sentence.
QString readMessage(const QByteArray& bytes) {
    auto read = WidgetJSON::read(bytes, checks);
    return read ? QStringLiteral("(read)") : read.error().description();
}

// QJsonObject::value() returns a copy, so the changed document has to be inserted again or the
// edit would be lost.
QJsonObject withDocumentKey(QJsonObject object, const QString& key, const QJsonValue& value) {
    QJsonObject document = object.value(QStringLiteral("document")).toObject();
    document.insert(key, value);
    object.insert(QStringLiteral("document"), document);
    return object;
}

TEST(WidgetJSON, RoundTripGivesAnEqualEnvelope) {
    const WidgetJSON envelope = fixture();
    const auto bytes = envelope.encoded();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("{\n"));
    EXPECT_TRUE(bytes->contains("data:image/png;base64,iVBORw0KGgo="));  // "/" unescaped
    const auto keys = QJsonDocument::fromJson(*bytes).object().keys();
    // QJsonObject lists its keys in sorted order, so this proves which keys are present, not the
    // order in which they were written.
    EXPECT_EQ(keys, (QStringList{"document", "format", "formatVersion", "name", "specialDays"}));
    const auto read = WidgetJSON::read(*bytes, checks);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, envelope);
}

// The rows made from the good object change one thing each, so the sentence shows which step
// refuses it. "{}" lacks all the keys, yet the answer is the format sentence: the format is judged
// before the version, the document and the name.
TEST(WidgetJSON, ReadStepsFailWithTheirSentences) {
    const QJsonObject good = fixtureObject();
    // Undefined stands for leaving the key out, while null is inserted as a real value. A missing
    // name and a null name have different sentences.
    const auto with = [&](const QString& key, const QJsonValue& value) {
        QJsonObject object = good;
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return bytesOf(object);
    };
    const QString notWidget = QStringLiteral("This isn't a widget JSON file.");
    const QString fileVersion =
        QStringLiteral("This widget uses an unsupported file version. Update the app to import it.");
    const QString documentVersion = QStringLiteral("This widget uses an unsupported editor document version.");
    const QString prefix = QStringLiteral("Couldn't read this widget JSON: ");
    // A version must be a number, so "1" and "2" as text are refused. Unknown content is named by
    // its path, such as widget.comment, but a null inside calendars is reported for the array,
    // without an index.
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"[1]", "Choose a widget JSON object."},
        {"{}", notWidget},
        {with("format", QJsonValue::Undefined), notWidget},
        {with("format", 1), notWidget},
        {with("format", "vorlane-widget "), notWidget},
        {with("formatVersion", 2), fileVersion},
        {with("formatVersion", "1"), fileVersion},
        {with("formatVersion", 1.5), fileVersion},
        {with("formatVersion", QJsonValue::Undefined), fileVersion},
        {with("document", QJsonValue::Undefined), documentVersion},
        {with("document", QJsonObject{}), documentVersion},
        {with("document", QJsonArray{}), documentVersion},
        {bytesOf(withDocumentKey(good, "version", 1)), documentVersion},
        {bytesOf(withDocumentKey(good, "version", "2")), documentVersion},
        {with("name", QJsonValue::Undefined), prefix + "`name` is missing."},
        {with("name", QJsonValue::Null), prefix + "`name` is empty (null)."},
        {with("name", 3), prefix + "`name` should be string."},
        {with("specialDays", "D1"), prefix + "`specialDays` should be array."},
        {with("specialDays", QJsonArray{QJsonObject{{"id", "X"}}}),
         prefix + "`specialDays[0].date`: A special day needs a date like 2026-10-29"},
        {with("specialDays", QJsonArray{7}), prefix + "`specialDays[0]` should be dictionary."},
        {with("comment", "hello"), "Unsupported or invalid setting at widget.comment. Nothing was imported."},
        {with("specialDays", QJsonValue::Null), "Unsupported or invalid value at widget.specialDays. Nothing was imported."},
        {bytesOf(withDocumentKey(good, "mainSize", QJsonValue::Null)),
         "Unsupported or invalid setting at widget.document.mainSize. Nothing was imported."},
        {bytesOf(withDocumentKey(good, "calendars", QJsonArray{"Work", QJsonValue::Null})),
         "Unsupported or invalid content at widget.document.calendars. Nothing was imported."},
        {bytesOf(withDocumentKey(good, "mainSize", "tiny")), "The widget's main size isn't supported."},
    };
    for (const auto& testCase : cases) EXPECT_EQ(readMessage(testCase.bytes), testCase.message) << testCase.bytes.toStdString();

    // Only the start is compared, as the words after the prefix are left open. A bare number fails
    // here, whereas "[1]" gets as far as the object check.
    EXPECT_TRUE(readMessage("{\"format\":").startsWith(prefix));
    EXPECT_TRUE(readMessage("12").startsWith(prefix));
}

// The counterpart of the refusals above: unknown keys pass when they hold an empty array or
// object, though "hello" under comment is refused. A missing specialDays reads as an empty list,
// though null there is refused, and a numeric 1.0 counts as version 1.
TEST(WidgetJSON, AcceptedDifferencesOfTheFile) {
    const QJsonObject good = fixtureObject();
    QJsonObject object = good;
    object.insert("comment", QJsonArray{});
    object.insert("extra", QJsonObject{});
    object.remove("specialDays");
    object.insert("formatVersion", 1.0);
    object = withDocumentKey(object, "webRequests", QJsonArray{});
    const auto read = WidgetJSON::read(bytesOf(object), checks);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_TRUE(read->specialDays.isEmpty());
}

TEST(WidgetJSON, SizeLimitIsCheckedBeforeParsing) {
    QByteArray exact(WidgetJSON::maximumBytes, ' ');
    const QByteArray object = bytesOf(fixtureObject());
    // Overwrites as many spaces as the object is long, so the total stays at exactly maximumBytes.
    // The spaces left behind it are legal JSON whitespace.
    exact.replace(0, object.size(), object);
    EXPECT_EQ(readMessage(exact), "(read)");
    QByteArray over(WidgetJSON::maximumBytes + 1, 'x');  // not JSON: the size speaks first
    EXPECT_EQ(readMessage(over), WidgetJSON::tooLargeMessage);
}

TEST(WidgetJSON, ContentChecksInOrder) {
    const auto failing = [](auto change) {
        WidgetJSON envelope = fixture();
        change(envelope);
        auto checked = envelope.validate(checks);
        return checked ? QStringLiteral("(valid)") : checked.error().message;
    };
    const QString dataLimits = QStringLiteral("This widget exceeds the app's data query limits. Nothing was imported.");
    const auto charted = [](int count) {
        // count is captured by value because this lambda runs after charted() has returned. The
        // numbered ids keep the duplicate ID check from failing first.
        return [count](WidgetJSON& envelope) {
            for (int i = 0; i < count; ++i) {
                Layer chart = document::makeLayer(Kind::chart);
                chart.id = QStringLiteral("chart%1").arg(i);
                envelope.document.layers.append(chart);
            }
        };
    };
    // A name of only spaces and line breaks counts as no name. In the next case the preview flag
    // is wrong too, but the name is checked first and its sentence wins.
    EXPECT_EQ(failing([](WidgetJSON& e) { e.name = " \n "; }), "The widget needs a name.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.name = " "; e.document.editorPreview = true; }), "The widget needs a name.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.overrides.insert("#a", {}); }),
              "Only widgets created entirely in the visual editor can be shared as JSON.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.editorPreview = true; }),
              "The JSON contains temporary editor preview settings.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.editorPretend = QMap<QString, bool>{{"a", true}}; }), "(valid)");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.mainSize.reset(); }), "(valid)");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.mainSize = "extraLargePortrait"; }), "(valid)");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.mainSize = "huge"; }), "The widget's main size isn't supported.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.layers[1].id = ""; }), "Every layer needs a unique, nonempty ID.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.layers[1].id = "title"; }),
              "Every layer needs a unique, nonempty ID.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.layers[0].binding = bindingTo("health.unknown"); }),
              "Unknown data field: health.unknown.");
    // The first layer's binding fails before the second layer's duplicate id.
    EXPECT_EQ(failing([](WidgetJSON& e) {
                  e.document.layers[0].binding = bindingTo("nope");
                  e.document.layers[2].id = "title";
              }),
              "Unknown data field: nope.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.layers[1].binding->range = document::DataRange::thisWeek; }),
              "Unsupported range for health.stepCount.");
    // The catalog gives time.time no ranges, and a range on such a field is let through, not
    // reported as unsupported.
    EXPECT_EQ(failing([](WidgetJSON& e) {
                  e.document.layers[0].binding = bindingTo("time.time");
                  e.document.layers[0].binding->range = document::DataRange::thisWeek;
              }),
              "(valid)");
    // The catalog doesn't know photos. The binding is accepted only when it also carries a photo
    // pick, even a default one, as the next case shows.
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.layers[0].binding = bindingTo("photos"); }),
              "Unknown data field: photos.");
    EXPECT_EQ(failing([](WidgetJSON& e) {
                  e.document.layers[0].binding = bindingTo("photos");
                  e.document.layers[0].binding->photo = document::PhotoPick{};
              }),
              "(valid)");
    EXPECT_EQ(failing([](WidgetJSON& e) {
                  e.document.layers[0].binding = bindingTo("event.nope");
                  e.document.layers[0].binding->scope = document::Scope::item;
              }),
              "Unknown item field: event.nope.");
    EXPECT_EQ(failing([](WidgetJSON& e) {
                  e.document.layers[0].binding = bindingTo("event.title");
                  e.document.layers[0].binding->scope = document::Scope::item;
              }),
              "(valid)");
    // An unusable photo is reported like a missing one. The part after the comma has to exist, be
    // nonempty and be proper base64, so the space in "iVBOR w0KGgo=" fails. The part before the
    // comma isn't judged, which is why "anything at all,AA==" is valid.
    const QString missingPhoto = QStringLiteral("The widget is missing its embedded photo p1.");
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.photos.clear(); }), missingPhoto);
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.photos["p1"] = "data:image/png;base64,"; }), missingPhoto);
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.photos["p1"] = "iVBORw0KGgo="; }), missingPhoto);
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.photos["p1"] = "data:x,iVBOR w0KGgo="; }), missingPhoto);
    EXPECT_EQ(failing([](WidgetJSON& e) { e.document.photos["p1"] = "anything at all,AA=="; }), "(valid)");
    // With one series for each chart, 16 charts sit on the limit and the 17th goes over it.
    EXPECT_EQ(failing(charted(16)), "(valid)");
    EXPECT_EQ(failing(charted(17)), dataLimits);
    EXPECT_EQ(failing([](WidgetJSON& e) { e.specialDays.append(day("D1", "Other")); }),
              "Special day IDs must be unique.");
}

TEST(WidgetJSON, MakeCarriesTheDaysTheCalendarsUse) {
    const QList<SpecialDay> userDays{day("D1", "Trip"), day("D2", "Birthday"), day("D3", "Payday")};
    VisualWidgetDocument document = fixture().document;
    // validate() refuses a document with editorPreview set, so make() can succeed below only if it
    // clears the flag before checking. editorLook is dropped too, while editorPretend survives.
    document.editorPreview = true;
    document.editorLook = document::EditorLook{QStringLiteral("l"), QStringLiteral("look")};
    document.editorPretend = QMap<QString, bool>{{"x", true}};

    const auto named = [](const QList<SpecialDay>& days) {
        QStringList ids;
        for (const SpecialDay& day : days) ids.append(day.id);
        return ids;
    };
    auto made = WidgetJSON::make("Morning", document, userDays, checks);
    ASSERT_TRUE(made) << made.error().message.toStdString();
    EXPECT_FALSE(made->document.editorPreview);
    EXPECT_FALSE(made->document.editorLook);
    EXPECT_TRUE(made->document.editorPretend);
    EXPECT_EQ(named(made->specialDays), QStringList{"D1"});

    // A countdown day inside a group counts too, in the user's order.
    Layer group = document::makeLayer(Kind::group);
    group.id = "group";
    // The calendar's own list is empty, so D3 can only come from its countdown day.
    group.children = {calendarLayer("cal2", QStringList{}, QStringLiteral("D3"))};
    document.layers.append(group);
    EXPECT_EQ(named(WidgetJSON::specialDaysUsed(document, userDays)), (QStringList{"D1", "D3"}));
    // A calendar without a list uses every day; no calendar uses none.
    document.layers.append(calendarLayer("cal3", std::nullopt));
    EXPECT_EQ(named(WidgetJSON::specialDaysUsed(document, userDays)), (QStringList{"D1", "D2", "D3"}));
    EXPECT_TRUE(WidgetJSON::specialDaysUsed(VisualWidgetDocument::makeNew(), userDays).isEmpty());

    EXPECT_EQ(WidgetJSON::make(" ", document, userDays, checks).error().message, "The widget needs a name.");
}

TEST(WidgetJSON, MergeKeepsEqualDaysAndRenamesClashes) {
    WidgetJSON envelope = fixture();
    Layer list = document::makeLayer(Kind::list);
    list.id = "list";
    list.rows = {calendarLayer("rowCal", QStringList{"D1", "D9"}, QStringLiteral("D1"))};
    list.children = {calendarLayer("notRow", QStringList{"D1"})};
    Layer group = document::makeLayer(Kind::group);
    group.id = "group";
    group.children = {calendarLayer("inGroup", QStringList{"D1"}, QStringLiteral("D1"))};
    envelope.document.layers.append(list);
    envelope.document.layers.append(group);
    // Each entry takes a different path against the user's days below: D1 has the same ID but
    // another name, so it gets a new ID; D2 is equal and isn't added twice; D4 is new and keeps
    // its ID. That makes 2 + 2 = 4 days, the user's first.
    envelope.specialDays = {day("D1", "Trip abroad"), day("D2", "Birthday"), day("D4", "New")};
    const QList<SpecialDay> userDays{day("D1", "Trip"), day("D2", "Birthday")};

    const auto [document, merged] = envelope.mergeSpecialDays(userDays);
    ASSERT_EQ(merged.size(), 4);
    EXPECT_EQ(merged[0], userDays[0]);
    EXPECT_EQ(merged[1], userDays[1]);
    const QString fresh = merged[2].id;
    // The new ID can't be known beforehand, so its form is checked and its value then used to
    // follow the references.
    EXPECT_TRUE(isUUIDString(fresh) && fresh == fresh.toUpper());
    EXPECT_EQ(merged[2].name, "Trip abroad");
    EXPECT_EQ(merged[3], envelope.specialDays[2]);

    // Index 3 is the fixture's own calendar; 4 and 5 are the list and group appended above. A
    // followed reference left at D1 would point to the user's day, not the imported one.
    EXPECT_EQ(document.layers[3].calendar->specialDayIDs, QStringList{fresh});
    const Layer& rowCal = document.layers[4].rows[0];
    EXPECT_EQ(rowCal.calendar->specialDayIDs, (QStringList{fresh, "D9"}));
    EXPECT_EQ(rowCal.calendar->countdownDay, fresh);
    EXPECT_EQ(document.layers[4].children[0].calendar->specialDayIDs, QStringList{"D1"});  // lists go through rows
    EXPECT_EQ(document.layers[5].children[0].calendar->countdownDay, fresh);

    // Nothing clashes: nothing is renamed.
    const auto [same, unchanged] = envelope.mergeSpecialDays({});
    EXPECT_EQ(same, envelope.document);
    EXPECT_EQ(unchanged, envelope.specialDays);
}

TEST(WidgetJSONFile, ReadsRegularFilesWithinTheLimit) {
    QTemporaryDir folder;
    const QString path = folder.filePath("widget.json");
    // This type only moves bytes: the object has no format key and WidgetJSON::read() would refuse
    // it, yet it is written and read back unchanged.
    const pages::WidgetJSONFile file{"{\"a\":1}"};
    ASSERT_TRUE(file.writeTo(path));
    EXPECT_EQ(pages::WidgetJSONFile::readFrom(path)->data, file.data);
    EXPECT_FALSE(pages::WidgetJSONFile::readFrom(folder.path()));
    // The limit holds for writing as well, with the same sentence as for reading.
    EXPECT_EQ(pages::WidgetJSONFile{QByteArray(WidgetJSON::maximumBytes + 1, ' ')}.writeTo(path).error().message,
              WidgetJSON::tooLargeMessage);
}

}  // namespace widget_json_test
