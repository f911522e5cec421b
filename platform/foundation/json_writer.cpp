/*
 * Writes a JSON value as UTF-8 bytes in one recursive pass. JsonWriter::write hands an output
 * buffer to a Writer, which dispatches on the value's type and calls itself for array items and
 * object members. Strings and member keys share one quoting routine, which the public quoted call
 * also uses. A value that JSON cannot hold stops the whole recursion with false, and the
 * half-written buffer is then dropped in favour of an error.
 */
#include "platform/foundation/json_writer.h"

#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"

#include <QCborValue>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(QByteArray& out, char16_t unit) {
    const char escape[6] = {'\\',
                            'u',
                            hexDigits[(unit >> 12) & 0xF],
                            hexDigits[(unit >> 8) & 0xF],
                            hexDigits[(unit >> 4) & 0xF],
                            hexDigits[unit & 0xF]};
    out.append(escape, 6);
}

// There is no one-byte form here, so callers must pass 0x80 or above; ASCII is copied or escaped
// before this. U+00E9 gives the bytes C3 A9.
void appendUtf8(QByteArray& out, char32_t c) {
    char bytes[4];
    int count = 0;
    if (c < 0x800) {
        bytes[count++] = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        bytes[count++] = char(0xE0 | (c >> 12));
        bytes[count++] = char(0x80 | ((c >> 6) & 0x3F));
    } else {
        bytes[count++] = char(0xF0 | (c >> 18));
        bytes[count++] = char(0x80 | ((c >> 12) & 0x3F));
        bytes[count++] = char(0x80 | ((c >> 6) & 0x3F));
    }
    bytes[count++] = char(0x80 | (c & 0x3F));
    out.append(bytes, count);
}

void appendQuoted(QByteArray& out, QStringView text, const JsonWriter::Options& options) {
    out.append('"');
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII that need no escape go in one append.
        const qsizetype runStart = i;
        while (i < size) {
            const char16_t u = units[i];
            if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\' || (u == '/' && options.escapeSlash)
                || (u == '<' && options.scriptSafe))
                break;
            ++i;
        }
        if (i > runStart) {
            const qsizetype runLength = i - runStart;
            const qsizetype at = out.size();
            // Growing once and filling in place avoids an append per character; each unit is below
            // 0x80, so it narrows to one byte.
            out.resize(at + runLength);
            char* dest = out.data() + at;
            for (qsizetype k = 0; k < runLength; ++k)
                dest[k] = char(units[runStart + k]);
        }
        if (i == size)
            break;

        const char16_t u = units[i++];
        // A slash gets here only when escapeSlash is on, since otherwise it stays inside a run.
        // The same holds for "<" and scriptSafe below, so neither option is tested again.
        switch (u) {
        case '"': out.append("\\\"", 2); continue;
        case '\\': out.append("\\\\", 2); continue;
        case '/': out.append("\\/", 2); continue;
        case '\b': out.append("\\b", 2); continue;
        case '\f': out.append("\\f", 2); continue;
        case '\n': out.append("\\n", 2); continue;
        case '\r': out.append("\\r", 2); continue;
        case '\t': out.append("\\t", 2); continue;
        default: break;
        }
        if (u < 0x20 || u == '<') {
            appendUnicodeEscape(out, u);
        } else if (QChar::isHighSurrogate(u) && i < size && QChar::isLowSurrogate(units[i])) {
            // A surrogate pair is one character and must become one four-byte sequence: D83D DE00
            // is U+1F600, written F0 9F 98 80. The step after it skips the low half.
            appendUtf8(out, QChar::surrogateToUcs4(u, units[i]));
            ++i;
        } else if (QChar::isSurrogate(u)) {
            // A lone surrogate has no UTF-8 form; the escape keeps the text readable JSON.
            appendUnicodeEscape(out, u);
        } else if ((u == 0x2028 || u == 0x2029) && options.scriptSafe) {
            // JSON allows these two separators raw in strings, but older JavaScript treats them as
            // line ends inside a literal.
            appendUnicodeEscape(out, u);
        } else {
            appendUtf8(out, u);
        }
    }
    out.append('"');
}

bool isAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Keeps references to the buffer and the options, so both must outlive it. The depth passed down
// only drives indentation.
class Writer {
public:
    Writer(QByteArray& out, const JsonWriter::Options& options) : out_(out), options_(options) {}

    // False when the value holds something JSON cannot: a number that is not finite, or no
    // value at all.
    bool write(const QJsonValue& value, int depth) {
        switch (value.type()) {
        case QJsonValue::Null: out_.append("null", 4); return true;
        case QJsonValue::Bool:
            if (value.toBool())
                out_.append("true", 4);
            else
                out_.append("false", 5);
            return true;
        case QJsonValue::Double: return writeNumber(value);
        case QJsonValue::String: appendQuoted(out_, value.toString(), options_); return true;
        case QJsonValue::Array: return writeArray(value.toArray(), depth);
        case QJsonValue::Object: return writeObject(value.toObject(), depth);
        case QJsonValue::Undefined: break;
        }
        // Tells this failure apart from a non-finite number, which also answers false but leaves
        // the flag unset.
        undefinedFound = true;
        return false;
    }

    bool undefinedFound = false;

private:
    bool writeNumber(const QJsonValue& value) {
        const double number = value.toDouble();
        // Whole numbers below 2^53 print their digits (and -0 prints "0"), as jsNumberText does;
        // stored integers and doubles agree there, so only larger values ask how it is stored.
        if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0) {
            appendInteger(static_cast<qint64>(number));
            return true;
        }
        if (jsonValueIsInteger(value)) {
            // Reads the integer itself, because the double above may have rounded it:
            // 9007199254740993 would come out as 9007199254740992.
            appendInteger(value.toInteger());
            return true;
        }
        // NaN and the infinities fall through the whole-number branch above and end here.
        if (!std::isfinite(number))
            return false;
        // The copy below narrows each unit to a byte, so it relies on the number text being ASCII.
        const QString text = jsNumberText(number);
        const qsizetype at = out_.size();
        out_.resize(at + text.size());
        char* dest = out_.data() + at;
        for (qsizetype i = 0; i < text.size(); ++i)
            dest[i] = char(text[i].unicode());
        return true;
    }

    void appendInteger(qint64 integer) {
        // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no
        // terminator, so the length comes from its end pointer.
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, integer);
        out_.append(digits, result.ptr - digits);
    }

    void newline(int depth) {
        out_.append('\n');
        out_.append(qsizetype(depth) * 2, ' ');
    }

    bool writeArray(const QJsonArray& array, int depth) {
        // Returning early keeps an empty array as "[]" in pretty form too, rather than split over
        // two lines.
        if (array.isEmpty()) {
            out_.append("[]", 2);
            return true;
        }
        out_.append('[');
        bool first = true;
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!first)
                out_.append(',');
            first = false;
            if (options_.pretty)
                newline(depth + 1);
            if (!write(array.at(i), depth + 1))
                return false;
        }
        // The closing bracket goes back to the container's own depth, so a pretty [1] at the top
        // level puts 1 two spaces in and the bracket at the margin.
        if (options_.pretty)
            newline(depth);
        out_.append(']');
        return true;
    }

    bool writeObject(const QJsonObject& object, int depth) {
        if (object.isEmpty()) {
            out_.append("{}", 2);
            return true;
        }
        // Holds the iterator so that the value is found without a second lookup after sorting. It
        // stays valid because the object isn't changed while it is being written.
        struct Member {
            QString key;
            QJsonObject::const_iterator at;
        };
        std::vector<Member> members;
        members.reserve(size_t(object.size()));
        bool allAscii = true;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            Member member{it.key(), it};
            // One non-ASCII key settles the question, so later keys are no longer scanned.
            if (allAscii && !isAscii(member.key))
                allAscii = false;
            members.push_back(std::move(member));
        }
        if (options_.sortedKeys) {
            if (allAscii) {
                // ASCII keys: UTF-16 order is code-point order.
                const auto less = [](const Member& a, const Member& b) { return a.key < b.key; };
                if (!std::is_sorted(members.begin(), members.end(), less))
                    std::sort(members.begin(), members.end(), less);
            } else {
                // Canonically equivalent keys compare equal; their UTF-16 order keeps the
                // output the same from run to run.
                std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
                    // Plain UTF-16 order would differ here: U+1F600 begins with the unit D83D and
                    // would sort before U+FF5E, although its code point is higher.
                    const int order = codePointCompare(a.key, b.key);
                    return order != 0 ? order < 0 : a.key < b.key;
                });
            }
        }

        out_.append('{');
        bool first = true;
        for (const Member& member : members) {
            if (!first)
                out_.append(',');
            first = false;
            if (options_.pretty)
                newline(depth + 1);
            appendQuoted(out_, member.key, options_);
            if (options_.pretty)
                out_.append(" : ", 3);
            else
                out_.append(':');
            // A failure leaves the object unclosed; the caller must not use the buffer after
            // false.
            if (!write(member.at.value(), depth + 1))
                return false;
        }
        if (options_.pretty)
            newline(depth);
        out_.append('}');
        return true;
    }

    QByteArray& out_;
    const JsonWriter::Options& options_;
};

} // namespace

Result<QByteArray> JsonWriter::write(const QJsonValue& value, const Options& options) {
    QByteArray out;
    out.reserve(128);
    Writer writer(out, options);
    if (!writer.write(value, 0)) {
        // The flag was set by the value that stopped the writing, so the message names the actual
        // cause.
        if (writer.undefinedFound)
            return failure(QStringLiteral("The value can't be written as JSON because it holds no value."));
        return failure(QStringLiteral(
            "The value can't be written as JSON because it holds a number that isn't finite."));
    }
    return out;
}

Result<QByteArray> JsonWriter::compactEscapingSlashes(const QJsonValue& value) {
    Options options;
    options.escapeSlash = true;
    return write(value, options);
}

Result<QByteArray> JsonWriter::scriptJSON(const QJsonValue& value) {
    Options options;
    options.scriptSafe = true;
    return write(value, options);
}

QByteArray JsonWriter::quoted(const QString& text, const Options& options) {
    QByteArray out;
    // Room for the two quotes and one byte per unit, which is exact for ASCII without escapes;
    // other text makes the buffer grow.
    out.reserve(text.size() + 2);
    appendQuoted(out, text, options);
    return out;
}

QString jsonText(const QJsonValue& value) {
    const Result<QByteArray> bytes = JsonWriter::compactEscapingSlashes(value);
    // Empty text can only mean failure, since every value that can be written gives at least one
    // character, even an empty string with its two quotes.
    if (!bytes)
        return {};
    return QString::fromUtf8(*bytes);
}

bool jsonValueIsInteger(const QJsonValue& value) {
    // QJsonValue has one type for all numbers, so the CBOR form is asked whether this one is an
    // integer.
    return value.type() == QJsonValue::Double && QCborValue::fromJsonValue(value).isInteger();
}
