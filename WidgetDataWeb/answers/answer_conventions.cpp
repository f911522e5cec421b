// The answer rules. The HTML steps scan by hand where a pattern would start again from every
// "<" or "&" (an unclosed comment or tag would make them quadratic); the rest use the stated
// patterns with Unicode properties.
#include "WidgetDataWeb/answers/answer_conventions.h"

#include "WidgetDataWeb/answers/unicode_properties.h"
#include "WidgetDataWeb/values/text_spans.h"
#include "platform/foundation/text.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <array>

namespace web::AnswerConventions {

namespace {

// The longest name decodeEntities tries, counted between "&" and ";" with a "#" included. It
// limits the look-ahead to eleven characters for each "&", which keeps the work linear. A longer
// name added to namedEntities would not be found.
constexpr qsizetype longestEntityName = 10;
constexpr qsizetype rowsRead = 25;
constexpr qsizetype textsTested = 10;
// Bounds two walks in different ways. leafValues enters an object while depth is below 3, so a
// path has up to three keys; objectLists stops on reaching depth 3, so it finds lists under one or
// two keys.
constexpr int deepestKeys = 3;

// Found anywhere inside a name, so "runtime" counts as well. That is why numberKind also checks
// the size of the numbers before it settles on a time.
const std::array<QStringView, 10> timeWords = {u"time",    u"date",     u"timestamp", u"created", u"updated",
                                               u"modified", u"_at",     u"since",     u"until",   u"epoch"};
const std::array<QStringView, 8> pictureExtensions = {u"jpg", u"jpeg", u"png", u"gif", u"webp", u"avif", u"heic", u"svg"};
const std::array<QStringView, 9> pictureHints = {u"image", u"thumbnail", u"photo", u"picture", u"icon",
                                                 u"logo",  u"avatar",    u"poster", u"cover"};
const std::array<QStringView, 7> titleWords = {u"title", u"titles", u"name", u"label", u"headline", u"heading", u"subject"};

template <std::size_t N>
bool isOneOf(QStringView text, const std::array<QStringView, N>& list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// A pattern of the rules as a search. "(*ANY)" lets "$" also match before a final line break of
// any kind, as the patterns' own engine does. Each thread keeps its own compiled copies.
QRegularExpression rulePattern(const QString& pattern, QRegularExpression::PatternOptions options = {}) {
    // PCRE reads "(*ANY)" only at the very start of a pattern, so it has to come before the rule's
    // own text.
    QRegularExpression expression(QStringLiteral("(*ANY)") + pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

// Every "<!--" up to its first "-->" removed. Once an opener has no closer after it, no later
// opener has one either.
QString withoutComments(const QString& text) {
    if (!text.contains(u"<!--")) return text;
    return replacingSpans(text, u"<!--", u"-->", [](QStringView) { return QString(); });
}

// The tag name of a line break or a block end right after "<", ignoring case: its length, or 0.
qsizetype breakNameLength(QStringView rest) {
    static constexpr std::array<QStringView, 4> names = {u"br", u"/p", u"/div", u"/li"};
    // None of these names begins another, so their order does not matter. A longer tag name such
    // as "/pre" matches "/p" here and is turned away by the caller's word boundary test.
    for (QStringView name : names)
        if (rest.startsWith(name, Qt::CaseInsensitive)) return name.size();
    return 0;
}

// Tags: with `breaksOnly`, "<br", "</p", "</div" and "</li" tags (then a word boundary, anything
// up to the first ">") become one space; otherwise every "<…>" with at least one character
// inside is removed. The position of the next ">" is remembered across openers, so a text of
// many openers and no ">" is read once.
QString withTagsReplaced(const QString& text, bool breaksOnly) {
    const QStringView view(text);
    QString out;
    qsizetype from = 0;
    qsizetype scan = 0;
    constexpr qsizetype unknown = -2;
    qsizetype nextClose = unknown;  // the first ">" from the last place asked on, or -1 for none
    const auto closeFrom = [&](qsizetype at) {
        if (nextClose == unknown || (nextClose >= 0 && nextClose < at)) nextClose = text.indexOf(u'>', at);
        return nextClose;
    };
    while (true) {
        const qsizetype open = text.indexOf(u'<', scan);
        if (open < 0) break;
        // A rejected "<" moves only the scan, by one character. `from` stays behind, so the
        // rejected "<" is copied out later with the text around it.
        scan = open + 1;
        qsizetype inside = open + 1;
        if (breaksOnly) {
            const qsizetype length = breakNameLength(view.sliced(inside));
            if (length == 0) continue;
            inside += length;
            if (inside < view.size() && isWordCharacter(codePointAt(view, inside).value)) continue;
        } else if (inside >= view.size() || view.at(inside) == u'>') {
            continue;
        }
        // For "a<br/>b" with breaksOnly, open is 1, the name ends at 4 and the ">" is at 5: "a"
        // and a space are written, and copying goes on from 6, giving "a b".
        const qsizetype close = closeFrom(inside);
        // Without a ">" from here on, no later "<" can be closed either, so the rest of the text
        // is kept as it stands.
        if (close < 0) break;
        out += view.sliced(from, open - from);
        if (breaksOnly) out += u' ';
        from = close + 1;
        scan = from;
    }
    // Each replacement sets `from` to at least 1, so 0 means that nothing was replaced.
    if (from == 0) return text;
    out += view.sliced(from);
    return out;
}

// Digits of the base with an optional leading "+", as an unsigned 32-bit number.
std::optional<quint32> unsignedNumber(QStringView digits, int base) {
    if (digits.startsWith(u'+')) digits = digits.sliced(1);
    if (digits.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'z') digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'Z') digit = c.unicode() - u'A' + 10;
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        // Tested after every digit, so the value stays below 2^32 before the next multiplication
        // and the 64-bit sum cannot overflow, however many digits come.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return quint32(value);
}

// Takes the name without "&" and ";". The hexadecimal form is tried before the decimal one because
// both start with "#": "#x41" gives the digits "41" in base 16, which is 65, "A". No result tells
// decodeEntities to leave the text as written. Table names match by exact case.
std::optional<QString> entityText(QStringView name) {
    std::optional<quint32> number;
    if (name.startsWith(u"#x") || name.startsWith(u"#X"))
        number = unsignedNumber(name.sliced(2), 16);
    else if (name.startsWith(u'#'))
        number = unsignedNumber(name.sliced(1), 10);
    else {
        const auto& table = namedEntities();
        const auto found = table.constFind(name.toString());
        if (found == table.cend()) return std::nullopt;
        return QString(*found);
    }
    // Numbers beyond the last Unicode code point and lone surrogates are no characters, so they
    // count as unknown entities.
    if (!number || *number > 0x10FFFF || (*number >= 0xD800 && *number <= 0xDFFF)) return std::nullopt;
    const char32_t character = *number;
    return QString::fromUcs4(&character, 1);
}

// " " before , . ; : ! ? ) removed.
QString withoutSpaceBeforePunctuation(const QString& text) {
    // Matching a single space is enough, because plainText has already folded every run of white
    // space into one.
    thread_local const QRegularExpression pattern = rulePattern(QStringLiteral(" ([,.;:!?)])"));
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(text).sliced(from, match.capturedStart() - from);
        out += match.capturedView(1);
        from = match.capturedEnd();
    }
    out += QStringView(text).sliced(from);
    return out;
}

// Lower-cased last non-empty piece of a key path, or the whole path when it has none.
QString lastPart(const QString& keyPath) {
    const QStringList pieces = keyPath.split(u'.', Qt::SkipEmptyParts);
    return (pieces.isEmpty() ? keyPath : pieces.last()).toLower();
}

// An http or https link as a well-formed absolute URL.
std::optional<QUrl> readURL(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // Whatever the scheme, a valid URL with a host passes here; textKind tests for the http and
    // https prefixes itself before it calls this.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return std::nullopt;
    return url;
}

// Refines a key whose first non-null value is a number. Values of other kinds are left out of the
// tests. Year and time need both a fitting name and fitting numbers, while percent goes by the
// name alone; the rest are plain numbers.
std::optional<AnswerFieldKind> numberKind(const QString& keyPath, const QList<JSONValue>& values) {
    QList<double> numbers;
    for (const JSONValue& value : values) {
        const auto kind = value.kind();
        if (kind == JSONValue::Case::integer || kind == JSONValue::Case::double_) numbers.append(*value.doubleValue());
    }
    const QString part = lastPart(keyPath);
    const auto every = [&](auto test) { return std::all_of(numbers.cbegin(), numbers.cend(), test); };
    // The length limit lets short names such as "fyyear" (6 characters) through but not
    // "lightyear" (9), where the word is probably a unit.
    const bool yearName = part == u"year" || part.endsWith(u"_year") || (part.endsWith(u"year") && graphemeCount(part) <= 6);
    if (yearName && every([](double x) { return std::trunc(x) == x && std::fabs(x) < 10000; })) return AnswerFieldKind::year;
    // The two ranges hold Unix times in seconds and in milliseconds, both from 2001 to 2286.
    // 1700000000 and 1700000000000 pass, while a run time of 90 stays a number.
    if (isTimeName(part) && every([](double x) { return (x >= 1e9 && x < 1e10) || (x >= 1e12 && x < 1e13); }))
        return AnswerFieldKind::time;
    if (part.contains(u"percent") || part.endsWith(u"pct")) return AnswerFieldKind::percent;
    return AnswerFieldKind::number;
}

// Judges a key by its first ten scalar texts. A kind is chosen only when every one of them fits,
// so a column mixing plain days and full moments ends as text. An empty list would pass the first
// test as a color; guessKind calls this only when the first non-null value is a string.
AnswerFieldKind textKind(const QString& keyPath, const QList<JSONValue>& values) {
    QStringList texts;
    for (const JSONValue& value : values) {
        if (texts.size() == textsTested) break;
        if (const std::optional<QString> text = value.scalarText()) texts.append(*text);
    }
    const auto every = [&](auto test) { return std::all_of(texts.cbegin(), texts.cend(), test); };
    const auto matchesAll = [&](const QRegularExpression& pattern) {
        return every([&](const QString& text) { return pattern.match(text).hasMatch(); });
    };
    thread_local const QRegularExpression color = rulePattern(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    thread_local const QRegularExpression day = rulePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}Z?$"));
    // Open at the end, unlike the day pattern, so seconds, fractions and a zone may follow:
    // "2024-05-01T09:30:00Z" is a time and "2024-05-01" a date.
    thread_local const QRegularExpression moment = rulePattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}"));
    if (matchesAll(color)) return AnswerFieldKind::color;
    if (matchesAll(day)) return AnswerFieldKind::date;
    if (matchesAll(moment)) return AnswerFieldKind::time;
    const bool links = every([](const QString& text) {
        return (text.startsWith(u"https://") || text.startsWith(u"http://")) && !text.contains(u' ') && readURL(text);
    });
    if (links) {
        if (every([](const QString& text) { return isPictureLink(text); })) return AnswerFieldKind::image;
        // The hints are looked for in the whole path, not just its last part, so "avatar.url" is
        // an image even when its links carry no picture extension.
        const QString fullKey = keyPath.toLower();
        const bool hinted = std::any_of(pictureHints.begin(), pictureHints.end(),
                                        [&](QStringView hint) { return fullKey.contains(hint); });
        return hinted ? AnswerFieldKind::image : AnswerFieldKind::link;
    }
    return AnswerFieldKind::text;
}

// The word with its first character (as the user sees it) in upper case.
QString capitalised(const QString& word) {
    const QString first = graphemePrefix(word, 1);
    // The rest is cut by the length of the original character, since its upper case can be longer:
    // "ß" becomes "SS".
    return first.toUpper() + word.sliced(first.size());
}

// A "." inside a key could not be told from the separator leafValues puts between keys. A key
// refused here is dropped together with everything below it.
bool isBadKey(const QString& key) {
    return key.isEmpty() || key.contains(u'.') || key.contains(u'[') || key.contains(u']') || key.contains(u'"');
}

}  // namespace

const QHash<QString, QChar>& namedEntities() {
    // Each name maps to one QChar, so a character that needs a surrogate pair does not fit this
    // table.
    static const QHash<QString, QChar> table = {
        {QStringLiteral("amp"), u'&'},        {QStringLiteral("lt"), u'<'},         {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},       {QStringLiteral("apos"), u'\''},      {QStringLiteral("nbsp"), u' '},
        {QStringLiteral("ndash"), u'\u2013'}, {QStringLiteral("mdash"), u'\u2014'}, {QStringLiteral("hellip"), u'\u2026'},
        {QStringLiteral("lsquo"), u'\u2018'}, {QStringLiteral("rsquo"), u'\u2019'}, {QStringLiteral("ldquo"), u'\u201C'},
        {QStringLiteral("rdquo"), u'\u201D'}, {QStringLiteral("middot"), u'\u00B7'}, {QStringLiteral("times"), u'\u00D7'},
        {QStringLiteral("minus"), u'\u2212'}, {QStringLiteral("deg"), u'\u00B0'},
    };
    return table;
}

// displayName lower-cases a part before looking it up, so the entries have to be in lower case.
const QSet<QString>& genericParts() {
    static const QSet<QString> parts = {
        QStringLiteral("source"), QStringLiteral("src"),        QStringLiteral("url"),  QStringLiteral("href"),
        QStringLiteral("uri"),    QStringLiteral("text"),       QStringLiteral("value"), QStringLiteral("normalized"),
        QStringLiteral("page"),   QStringLiteral("mobile"),     QStringLiteral("desktop"), QStringLiteral("html"),
        QStringLiteral("display"), QStringLiteral("plain"),     QStringLiteral("raw"),
    };
    return parts;
}

QString plainText(const QString& text) {
    if (!text.contains(u'<') && !text.contains(u'&')) return text.trimmed();
    thread_local const QRegularExpression whiteSpace = rulePattern(QStringLiteral("\\s+"));
    // The order matters. Comments go first, since a ">" inside one would end a tag too early.
    // Breaks become spaces before the other tags vanish, or words would run together. Entities
    // come after the tags, so "&lt;b&gt;" survives as visible "<b>". "<p>Tom &amp;
    // Ann</p><p>Hi</p>" gives "Tom & Ann Hi".
    QString result = withTagsReplaced(withTagsReplaced(withoutComments(text), true), false);
    result = decodeEntities(result);
    // Runs are folded after decoding because "&nbsp;" has only now turned into a space.
    result.replace(whiteSpace, QStringLiteral(" "));
    return withoutSpaceBeforePunctuation(result).trimmed();
}

QString decodeEntities(const QString& text) {
    if (!text.contains(u'&')) return text;
    const QStringView view(text);
    QString out;
    qsizetype from = 0;  // start of the text not yet copied
    qsizetype scan = 0;
    while (true) {
        const qsizetype amp = text.indexOf(u'&', scan);
        if (amp < 0) break;
        scan = amp + 1;
        // Only the first ";" within reach can close a name short enough to be an entity.
        const qsizetype reach = std::min(view.size(), amp + 2 + longestEntityName);
        qsizetype semicolon = -1;
        for (qsizetype at = amp + 1; at < reach && semicolon < 0; ++at)
            if (view.at(at) == u';') semicolon = at;
        if (semicolon < 0) continue;
        const std::optional<QString> character = entityText(view.sliced(amp + 1, semicolon - amp - 1));
        // An unknown name moves the scan just past its "&". In "a & b &lt; c" the first "&" pairs
        // with the only ";" and fails as " b &lt", yet the second "&" is still found and decoded.
        if (!character) continue;
        out += view.sliced(from, amp - from);
        out += *character;
        // Scanning goes on after the entity, so decoded text is not decoded again: "&amp;lt;"
        // becomes "&lt;", not "<".
        from = scan = semicolon + 1;
    }
    if (from == 0) return text;
    out += view.sliced(from);
    return out;
}

std::optional<AnswerFieldKind> guessKind(const QString& keyPath, const QList<JSONValue>& values) {
    // The first non-null value alone chooses the branch. The other values only refine it: numbers
    // and texts are tested together, and arrays are compared when the first one is empty.
    const auto first = std::find_if(values.cbegin(), values.cend(), [](const JSONValue& value) { return !value.isNull(); });
    if (first == values.cend()) return std::nullopt;
    switch (first->kind()) {
    case JSONValue::Case::bool_:
        return AnswerFieldKind::bool_;
    case JSONValue::Case::object:
    case JSONValue::Case::null:
        return std::nullopt;
    case JSONValue::Case::array: {
        const auto allObjects = [](const JSONValue::Array& elements) {
            return std::all_of(elements.cbegin(), elements.cend(),
                               [](const JSONValue& element) { return element.kind() == JSONValue::Case::object; });
        };
        const JSONValue::Array elements = *first->arrayValue();
        if (!elements.isEmpty()) {
            // A non-empty first array decides without the others: all objects make a list, only
            // scalars make text, and any other mix with objects or arrays inside gives no kind.
            if (allObjects(elements)) return AnswerFieldKind::list;
            const bool nested = std::any_of(elements.cbegin(), elements.cend(), [](const JSONValue& element) {
                return element.kind() == JSONValue::Case::object || element.kind() == JSONValue::Case::array;
            });
            if (nested) return std::nullopt;
            return AnswerFieldKind::text;
        }
        // An empty array says nothing about its elements, so one later array made up of objects is
        // enough for a list. When there is none, the key counts as text.
        const bool someList = std::any_of(values.cbegin(), values.cend(), [&](const JSONValue& value) {
            const std::optional<JSONValue::Array> other = value.arrayValue();
            return other && !other->isEmpty() && allObjects(*other);
        });
        return someList ? AnswerFieldKind::list : AnswerFieldKind::text;
    }
    case JSONValue::Case::integer:
    case JSONValue::Case::double_:
        return numberKind(keyPath, values);
    case JSONValue::Case::string:
        return textKind(keyPath, values);
    }
    return std::nullopt;
}

bool isTimeName(const QString& name) {
    return std::any_of(timeWords.begin(), timeWords.end(), [&](QStringView word) { return name.contains(word); });
}

bool isPictureLink(const QString& link) {
    const std::optional<QUrl> url = readURL(link);
    // Only the path is read, decoded and in lower case, so "/pic.PNG" followed by a query "?w=20"
    // still ends in "png". In "/v1.2/photo" the last point leaves "2/photo", which is no
    // extension.
    const QString path = (url ? url->path(QUrl::FullyDecoded) : link).toLower();
    const qsizetype point = path.lastIndexOf(u'.');
    return point >= 0 && isOneOf(QStringView(path).sliced(point + 1), pictureExtensions);
}

QStringList words(const QString& part) {
    QStringList result;
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty()) result.append(current);
        current.clear();
    };
    const QStringView view(part);
    char32_t last = 0;
    for (qsizetype at = 0; at < view.size();) {
        const CodePoint c = codePointAt(view, at);
        const qsizetype next = at + c.width;
        // Flushing skips an empty word, so separators at the ends or in a row add nothing: "__id"
        // gives just "id".
        if (c.value == u'_' || c.value == u'-' || c.value == u' ') {
            flush();
        } else {
            // An upper-case letter can only end a word already begun. This also keeps `last` from
            // being read right after a separator, when it still holds a character of the previous
            // word.
            if (isUppercase(c.value) && !current.isEmpty()) {
                const bool afterLower = isLowercase(last) || hasNumericValue(last);
                // Ends a run of capitals one letter early. In "HTMLParser" the "P" follows an
                // upper-case "L" and comes before a lower-case "a", so "HTML" is closed before it.
                // In "avatarURL" the "U" follows a lower-case "r" and splits by the other test.
                const bool beforeLower = isUppercase(last) && next < view.size() && isLowercase(codePointAt(view, next).value);
                if (afterLower || beforeLower) flush();
            }
            current += view.sliced(at, c.width);
            last = c.value;
        }
        at = next;
    }
    flush();
    return result;
}

QString displayName(const QString& keyPath) {
    // Generic parts are dropped from the end while at least two parts remain, so a lone "url"
    // still yields "Url". "data.author.name.text" loses "text", keeps its last two parts and
    // becomes "Author name".
    QStringList pieces = keyPath.split(u'.', Qt::SkipEmptyParts);
    while (pieces.size() >= 2 && genericParts().contains(pieces.last().toLower())) pieces.removeLast();
    if (pieces.size() > 2) pieces = pieces.sliced(pieces.size() - 2);
    QStringList all;
    for (const QString& piece : pieces) all += words(piece);
    // A path made up only of separators, such as "_", has no words and is shown as it is.
    if (all.isEmpty()) return keyPath;
    for (qsizetype index = 0; index < all.size(); ++index) {
        QString& word = all[index];
        // After the first word, only words of two or more characters entirely in capitals keep
        // their case, as abbreviations do: "avatarURL" becomes "Avatar URL", but "planB" becomes
        // "Plan b".
        if (index == 0)
            word = capitalised(word);
        else if (graphemeCount(word) == 1 || word != word.toUpper())
            word = word.toLower();
    }
    return all.join(u' ');
}

QList<AnswerField> inferFields(const QList<JSONValue>& rows, const QSet<QString>& knownKeys, qsizetype limit) {
    QHash<QString, QList<JSONValue>> values;
    QStringList paths;
    for (qsizetype index = 0; index < std::min(rowsRead, rows.size()); ++index)
        if (const std::optional<JSONValue::Object> row = rows.at(index).objectValue()) leafValues(*row, {}, 1, values, paths);
    QStringList known;
    // Both sides are compared in NFC, so an accented key matches whether its accent is composed or
    // separate.
    for (const QString& key : knownKeys) known.append(nfc(key));
    QList<AnswerField> fields;
    for (const QString& path : std::as_const(paths)) {
        const QString canonical = nfc(path);
        // A known key also covers everything beneath it: "user" covers "user.name" but not
        // "username", because a "." has to follow.
        const bool covered = std::any_of(known.cbegin(), known.cend(), [&](const QString& key) {
            return canonical == key || (canonical.startsWith(key) && canonical.sliced(key.size()).startsWith(u'.'));
        });
        if (covered) continue;
        // Present for every path, because leafValues adds a path and its NFC entry together.
        const QList<JSONValue>& found = values[canonical];
        const std::optional<AnswerFieldKind> kind = guessKind(path, found);
        if (!kind) continue;
        AnswerField field;
        field.key = path;
        field.name = displayName(path);
        field.kind = *kind;
        // Values that mix seconds and milliseconds leave `seconds` unset, and so do times written
        // as text, since allSeconds needs at least one number.
        if (*kind == AnswerFieldKind::time && allSeconds(found)) field.seconds = true;
        field.inferred = true;
        fields.append(std::move(field));
        if (fields.size() >= limit) break;
    }
    return fields;
}

void leafValues(const JSONValue::Object& row, const QString& prefix, int depth, QHash<QString, QList<JSONValue>>& values,
                QStringList& paths) {
    QStringList keys = row.keys();
    // Sorting makes the order of the paths, and so of the inferred fields, independent of how the
    // object stores its keys.
    std::stable_sort(keys.begin(), keys.end(), codePointLess);
    for (const QString& key : std::as_const(keys)) {
        const JSONValue& value = *row.constFind(key);
        // A key that is null in every row read gets no path at all, and the values handed to
        // guessKind hold no nulls.
        if (value.isNull() || isBadKey(key)) continue;
        const QString path = prefix.isEmpty() ? key : prefix + u'.' + key;
        if (const std::optional<JSONValue::Object> members = value.objectValue()) {
            // Depth starts at 1 for the row itself. In a row {"a":{"b":{"c":…}}} the key "c" is
            // met at depth 3: a scalar or an array there is recorded as "a.b.c", while an object
            // is dropped.
            if (depth < deepestKeys) leafValues(*members, path, depth + 1, values, paths);
            continue;
        }
        const QString canonical = nfc(path);
        auto entry = values.find(canonical);
        // Two spellings of a key with the same NFC form share one entry, and only the first
        // spelling goes into `paths`.
        if (entry == values.end()) {
            paths.append(path);
            entry = values.insert(canonical, {});
        }
        entry->append(value);
    }
}

bool allSeconds(const QList<JSONValue>& values) {
    bool any = false;
    for (const JSONValue& value : values) {
        if (value.kind() != JSONValue::Case::integer && value.kind() != JSONValue::Case::double_) continue;
        // Written as a negated comparison so that a NaN fails as well.
        if (!(*value.doubleValue() < 1e10)) return false;
        any = true;
    }
    return any;
}

std::optional<QString> titleKey(const QList<AnswerField>& fields) {
    std::optional<QString> first;
    for (const AnswerField& field : fields) {
        if (field.kind != AnswerFieldKind::text && field.kind != AnswerFieldKind::currency) continue;
        if (!first) first = field.key;
        // Whole parts are compared, at any level: "movie.title.text" holds the part "title", while
        // "subtitle" does not match. The first such field wins at once, ahead of an earlier field
        // without a title word.
        const QStringList parts = field.key.toLower().split(u'.');
        if (std::any_of(parts.cbegin(), parts.cend(), [](const QString& part) { return isOneOf(part, titleWords); }))
            return field.key;
    }
    return first;
}

JSONValue listFinder(const JSONValue& answer) {
    // An array answer is already the rows, so anything but an object goes back untouched.
    if (answer.kind() != JSONValue::Case::object) return answer;
    QList<JSONValue> found;
    objectLists(answer, 1, found);
    // With two or more lists there is no telling which one holds the rows, so the whole answer is
    // returned, just as when none is found.
    return found.size() == 1 ? found.first() : answer;
}

void objectLists(const JSONValue& value, int depth, QList<JSONValue>& found) {
    if (depth >= deepestKeys) return;
    const std::optional<JSONValue::Object> members = value.objectValue();
    if (!members) return;
    for (const JSONValue& member : *members) {
        const std::optional<JSONValue::Array> elements = member.arrayValue();
        // An empty array is not taken, as nothing shows that it would hold objects. A list that is
        // taken is not searched inside. Any other array or scalar goes into the recursion, which
        // returns at once because it has no members.
        const bool objects = elements && !elements->isEmpty() &&
                             std::all_of(elements->cbegin(), elements->cend(), [](const JSONValue& element) {
                                 return element.kind() == JSONValue::Case::object;
                             });
        if (objects)
            found.append(member);
        else
            objectLists(member, depth + 1, found);
    }
}

}  // namespace web::AnswerConventions
