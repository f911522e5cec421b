// The encyclopaedia's language editions: the table the language picker lists, the editions that
// publish each section of the feed, and the language parameter made from them.
#include "WidgetDataWeb/services/builtin/wikipedia.h"

#include "WidgetDataWeb/model/parameter.h"
#include "WidgetDataWeb/model/parameter_lookup.h"
#include "WidgetDataWeb/services/builtin/service_building.h"

#include <array>

namespace web::wikipedia {

namespace {

// Builds the "lang" choice of the feed endpoints and the answer of the "languages" endpoint from
// one constant table. languageTable() turns the table into JSON rows, bundled() hands them out as
// that endpoint's answer, and languageLookup() points the parameter's choices at the same
// endpoint. languageParameter() then narrows those choices to the editions languageSections()
// lists for the endpoint asked about. The shared values are built on first use and returned by
// const reference, so a caller that needs a variant has to work on a copy.
struct Language {
    const char* code;
    const char* name;   // in English
    const char* local;  // its name for itself
};

// The order here is the order of the rows in languageTable(). The text is read back with fromUtf8,
// so the file has to stay UTF-8. Codes are not always two letters long: "simple" is one of them.
constexpr auto languages = std::to_array<Language>({
        {"en", "English", "English"},
        {"de", "German", "Deutsch"},
        {"fr", "French", "Français"},
        {"es", "Spanish", "Español"},
        {"it", "Italian", "Italiano"},
        {"pt", "Portuguese", "Português"},
        {"ru", "Russian", "Русский"},
        {"ja", "Japanese", "日本語"},
        {"zh", "Chinese", "中文"},
        {"pl", "Polish", "Polski"},
        {"nl", "Dutch", "Nederlands"},
        {"sv", "Swedish", "Svenska"},
        {"uk", "Ukrainian", "Українська"},
        {"ar", "Arabic", "العربية"},
        {"fa", "Persian", "فارسی"},
        {"he", "Hebrew", "עברית"},
        {"tr", "Turkish", "Türkçe"},
        {"ko", "Korean", "한국어"},
        {"vi", "Vietnamese", "Tiếng Việt"},
        {"id", "Indonesian", "Bahasa Indonesia"},
        {"cs", "Czech", "Čeština"},
        {"hu", "Hungarian", "Magyar"},
        {"fi", "Finnish", "Suomi"},
        {"no", "Norwegian", "Norsk bokmål"},
        {"da", "Danish", "Dansk"},
        {"ro", "Romanian", "Română"},
        {"el", "Greek", "Ελληνικά"},
        {"bg", "Bulgarian", "Български"},
        {"sr", "Serbian", "Српски"},
        {"ca", "Catalan", "Català"},
        {"eu", "Basque", "Euskara"},
        {"bn", "Bengali", "বাংলা"},
        {"hi", "Hindi", "हिन्दी"},
        {"th", "Thai", "ไทย"},
        {"ms", "Malay", "Bahasa Melayu"},
        {"sk", "Slovak", "Slovenčina"},
        {"lt", "Lithuanian", "Lietuvių"},
        {"lv", "Latvian", "Latviešu"},
        {"et", "Estonian", "Eesti"},
        {"sl", "Slovenian", "Slovenščina"},
        {"hr", "Croatian", "Hrvatski"},
        {"ka", "Georgian", "ქართული"},
        {"hy", "Armenian", "Հայերեն"},
        {"az", "Azerbaijani", "Azərbaycanca"},
        {"uz", "Uzbek", "Oʻzbekcha"},
        {"kk", "Kazakh", "Қазақша"},
        {"be", "Belarusian", "Беларуская"},
        {"ur", "Urdu", "اردو"},
        {"ta", "Tamil", "தமிழ்"},
        {"te", "Telugu", "తెలుగు"},
        {"ml", "Malayalam", "മലയാളം"},
        {"mr", "Marathi", "मराठी"},
        {"gl", "Galician", "Galego"},
        {"eo", "Esperanto", "Esperanto"},
        {"sq", "Albanian", "Shqip"},
        {"mk", "Macedonian", "Македонски"},
        {"bs", "Bosnian", "Bosanski"},
        {"is", "Icelandic", "Íslenska"},
        {"af", "Afrikaans", "Afrikaans"},
        {"sw", "Swahili", "Kiswahili"},
        {"tl", "Tagalog", "Tagalog"},
        {"simple", "Simple English", "Simple English"},
});

// The keys named here have to match those languageTable() writes. For the Japanese row the value
// is "ja", the title 日本語 and the subtitle is made from "Japanese" and "ja".
const ParameterLookup& languageLookup() {
    static const ParameterLookup lookup = [] {
        ParameterLookup made;
        // The same id is tested in bundled() and set on the endpoint in the service's list;
        // changing it in one place would cut the lookup off from its rows.
        made.endpointID = QStringLiteral("languages");
        made.value = QStringLiteral("code");
        made.title = {QStringLiteral("local")};
        made.subtitle = {QStringLiteral("name"), QStringLiteral("code")};
        made.noun = QStringLiteral("language");
        // Codes, not names: the first nine of the table, in the same order.
        made.suggested = {"en", "de", "fr", "es", "it", "pt", "ru", "ja", "zh"};
        return made;
    }();
    return lookup;
}

}  // namespace

const JSONValue& languageTable() {
    // Converted once, on the first call; later calls, the bundled answer and the endpoint's sample
    // all start from this one value.
    static const JSONValue table = [] {
        JSONValue::Array rows;
        rows.reserve(qsizetype(languages.size()));
        for (const Language& language : languages)
            rows.append(JSONValue::object({{"code", QString::fromUtf8(language.code)},
                                           {"name", QString::fromUtf8(language.name)},
                                           {"local", QString::fromUtf8(language.local)}}));
        return JSONValue(std::move(rows));
    }();
    return table;
}

// An empty result means the endpoint has no bundled answer, which is the case for each id but
// "languages".
std::optional<JSONValue> bundled(const QString& endpointID) {
    if (endpointID == QLatin1String("languages")) return languageTable();
    return std::nullopt;
}

// The keys are endpoint ids and the codes have to exist in the table above. The lists look alike
// but differ: "births" and "deaths" lack "it", which "onThisDay" and "holidays" have, and
// "holidays" lacks "sv".
const QMap<QString, QStringList>& languageSections() {
    static const QMap<QString, QStringList> sections{
        {"featuredArticle", {"en", "de", "ja", "zh", "sv", "he", "vi", "hu", "el", "bn"}},
        {"news", {"en", "de", "fr", "es", "pt", "ru", "pl", "sv", "uk", "he", "ko", "vi", "fi", "no", "da", "el"}},
        {"onThisDay", {"en", "de", "fr", "es", "it", "pt", "ru", "zh", "sv", "uk", "ar", "tr", "cs", "bs"}},
        {"births", {"en", "de", "fr", "es", "pt", "ru", "zh", "sv", "uk", "ar", "tr", "cs", "bs"}},
        {"deaths", {"en", "de", "fr", "es", "pt", "ru", "zh", "sv", "uk", "ar", "tr", "cs", "bs"}},
        {"holidays", {"en", "de", "fr", "es", "it", "pt", "ru", "zh", "uk", "ar", "tr", "cs", "bs"}},
        {"didYouKnow", {"en", "de", "pt", "ru", "uk", "ar", "hi"}},
    };
    return sections;
}

Parameter languageParameter(const QString& endpointID) {
    Parameter made = builtin::parameter("lang", "Language", ParameterLocation::path, ParameterType::string(), true,
                                        "$phoneLanguage", {}, "Which Wikipedia: its language code (en, de, ja).");
    // Comparing this iterator with a cend() from a second call works only because
    // languageSections() returns the same static map both times.
    const auto section = languageSections().constFind(endpointID);
    // "news" gets its 16 codes; "mostRead" and "pictureOfTheDay" have no entry in the map and so
    // offer the whole table.
    made.lookup = section == languageSections().cend() ? languageLookup() : languageLookup().restricted(*section);
    return made;
}

// The name "day" is what the {day:…} placeholders in the endpoint paths refer to, and what the
// most read endpoint names as its day to step back; rename them together.
const Parameter& dayParameter() {
    static const Parameter made =
        builtin::parameter("day", "Day", ParameterLocation::path, ParameterType::date(), true, "today", {},
                           "The day of the feed: today, tomorrow, a date, or so many days ago.");
    return made;
}

}  // namespace web::wikipedia
