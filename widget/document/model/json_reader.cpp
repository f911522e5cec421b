// JSONValue::fromData: a reader of JSON bytes that keeps each number as it was written.
// It accepts exactly what QJsonDocument accepts as the one element of an array (its lenient
// numbers, unknown escapes and control characters included) and differs only in the numbers:
// Qt hands over every whole number that fits 64 bits as an integer, "1.0" and "1e3" alike.
#include "widget/document/model/json_value.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// QJsonDocument's limit, which counts the array around a bare value as one level.
constexpr int maximumDepth = 1024;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hex digit in either case, or -1 for any other character, which readEscape turns
// into a failure.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of an integer literal (an optional "-" and digits), none when it leaves 64 bits.
std::optional<qint64> integerOfLiteral(const char* begin, const char* end) {
    const bool negative = *begin == '-';
    if (negative) ++begin;
    // Accumulated as a negative number so that the most negative value fits.
    qint64 amount = 0;
    for (const char* c = begin; c != end; ++c) {
        const int digit = *c - '0';
        // Tests before multiplying, so the signed arithmetic never overflows. At
        // -922337203685477580 a further 8 still fits and gives the minimum; for a 9 the bound
        // truncates to -922337203685477579 and the literal is refused.
        if (amount < (std::numeric_limits<qint64>::min() + digit) / 10) return std::nullopt;
        amount = amount * 10 - digit;
    }
    if (negative) return amount;
    // The minimum has no positive counterpart: 9223372036854775808 without a sign is one too
    // large, and negating it would overflow.
    if (amount == std::numeric_limits<qint64>::min()) return std::nullopt;
    return -amount;
}

// A recursive descent over one byte range. The read methods share the cursor at_: on success each
// leaves it just behind what it consumed, and on failure the whole read stops, so nobody rewinds
// it. The reader does not own the bytes; they must outlive it.
class JsonBytesReader {
public:
    JsonBytesReader(const char* begin, const char* end) : at_(begin), end_(end) {}

    Result<JSONValue> readDocument() {
        JSONValue value;
        skipSpace();
        // Depth starts at 1 for the array QJsonDocument would need around a bare value. The first
        // real array is therefore level 2, and 1023 nested ones are the most that pass.
        if (!readValue(value, 1)) return failure(error());
        skipSpace();
        // One value must use up the input apart from white space, so "1 2" fails here.
        if (at_ != end_) {
            problem_ = "garbage at the end of the document";
            return failure(error());
        }
        return value;
    }

private:
    const char* at_;
    const char* end_;
    // The reason for the latest failure. It points at string literals, so there is nothing to
    // free.
    const char* problem_ = "unexpected end of the document";

    Error error() const {
        return Error(QStringLiteral("decoding"), QString::fromLatin1(problem_));
    }
    bool fail(const char* problem) {
        problem_ = problem;
        return false;
    }

    void skipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
    }

    // Matches the rest of a word whose first letter is already consumed. The length test comes
    // first so that the comparison stays inside the input. A longer word such as "nullx" passes
    // here and fails in the caller, which finds "x" where a separator or the end belongs.
    bool readWord(const char* rest, size_t length) {
        if (size_t(end_ - at_) < length || std::memcmp(at_, rest, length) != 0) return fail("illegal value");
        at_ += length;
        return true;
    }

    // Chooses the reader by the first byte and does not skip white space, so callers do that
    // first. Brackets pass on depth + 1, and readArray and readObject check it against the limit
    // before going deeper.
    bool readValue(JSONValue& value, int depth) {
        if (at_ == end_) return fail("illegal value");
        switch (*at_) {
        case 'n':
            ++at_;
            if (!readWord("ull", 3)) return false;
            value = JSONValue();
            return true;
        case 't':
            ++at_;
            if (!readWord("rue", 3)) return false;
            value = JSONValue(true);
            return true;
        case 'f':
            ++at_;
            if (!readWord("alse", 4)) return false;
            value = JSONValue(false);
            return true;
        case '"': {
            ++at_;
            QString text;
            if (!readString(text)) return false;
            value = JSONValue(std::move(text));
            return true;
        }
        case '[':
            ++at_;
            return readArray(value, depth + 1);
        case '{':
            ++at_;
            return readObject(value, depth + 1);
        default:
            // Any other byte counts as the start of a number, so a stray letter or a closing
            // bracket ends as "illegal number".
            return readNumber(value);
        }
    }

    bool readArray(JSONValue& value, int depth) {
        if (depth > maximumDepth) return fail("too deeply nested document");
        JSONValue::Array elements;
        skipSpace();
        // The empty array is settled before the loop, which demands a value after each comma. In
        // "[1,]" readValue therefore meets the "]" and fails.
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            value = JSONValue(std::move(elements));
            return true;
        }
        while (true) {
            JSONValue element;
            if (!readValue(element, depth)) return false;
            elements.append(std::move(element));
            skipSpace();
            if (at_ == end_) return fail("unterminated array");
            const char token = *at_++;
            if (token == ']') break;
            if (token != ',') return fail("missing value separator");
            skipSpace();
        }
        // Assigned only once the closing bracket is read, so a failed array leaves the caller's
        // value untouched.
        value = JSONValue(std::move(elements));
        return true;
    }

    bool readObject(JSONValue& value, int depth) {
        if (depth > maximumDepth) return fail("too deeply nested document");
        JSONValue::Object members;
        skipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            value = JSONValue(std::move(members));
            return true;
        }
        while (true) {
            // Runs for the first key and again after each comma, so it also catches input that
            // ends right after "{" or ",".
            if (at_ == end_ || *at_ != '"') return fail("unterminated object");
            ++at_;
            QString key;
            if (!readString(key)) return false;
            skipSpace();
            if (at_ == end_ || *at_ != ':') return fail("missing name separator");
            ++at_;
            skipSpace();
            JSONValue member;
            if (!readValue(member, depth)) return false;
            // A repeated key keeps its last value.
            members.insert(std::move(key), std::move(member));
            skipSpace();
            if (at_ == end_) return fail("unterminated object");
            const char token = *at_++;
            if (token == '}') break;
            if (token != ',') return fail("unterminated object");
            skipSpace();
            // Without this test "{"a":1,}" would still fail at the top of the loop, but with the
            // message for an unterminated object.
            if (at_ != end_ && *at_ == '}') return fail("object is missing after a comma");
        }
        value = JSONValue(std::move(members));
        return true;
    }

    // After the opening quote. Unknown escapes give the escaped byte as a Latin-1 character,
    // "\u" escapes give their UTF-16 unit (lone surrogates included), other bytes must be
    // well-formed UTF-8; control characters pass as they are. Qt decodes a text without escapes
    // as UTF-8 with a byte-order mark, so one U+FEFF written first in such a text is dropped.
    bool readString(QString& text) {
        const char* run = at_;
        while (at_ != end_ && *at_ != '"' && *at_ != '\\' && uchar(*at_) < 0x80) ++at_;
        // The short way out: a text of plain ASCII without escapes is converted in one piece.
        // Otherwise the scan stopped at a backslash, a byte from 0x80 up or the end, and the slow
        // loop goes on from there.
        if (at_ != end_ && *at_ == '"') {
            text = QString::fromLatin1(run, at_ - run);
            ++at_;
            return true;
        }
        text.reserve(at_ - run + 16);
        text.append(QLatin1String(run, at_ - run));
        // run moves on with each ASCII stretch, so the start of the text is kept apart for the
        // byte-order mark test.
        const char* const first = run;
        bool escapes = false;
        while (at_ != end_) {
            const uchar byte = uchar(*at_);
            if (byte == '"') {
                ++at_;
                // The three bytes EF BB BF were decoded to the single unit U+FEFF, hence the
                // removal of one character. The bytes EF BB BF 61 give "a"; an escape anywhere in
                // the text keeps the mark.
                if (!escapes && end_ - first >= 3 && std::memcmp(first, "\xEF\xBB\xBF", 3) == 0) text.remove(0, 1);
                return true;
            }
            if (byte == '\\') {
                escapes = true;
                if (!readEscape(text)) return false;
            } else if (byte < 0x80) {
                // The current byte is neither a quote nor a backslash and is below 0x80, so the
                // scan takes at least one byte and the outer loop moves on.
                run = at_;
                while (at_ != end_ && *at_ != '"' && *at_ != '\\' && uchar(*at_) < 0x80) ++at_;
                text.append(QLatin1String(run, at_ - run));
            } else if (!readUtf8(text)) {
                return fail("invalid UTF8 string");
            }
        }
        return fail("unterminated string");
    }

    bool readEscape(QString& text) {
        ++at_;
        if (at_ == end_) return fail("unterminated string");
        const char escaped = *at_++;
        switch (escaped) {
        case 'b': text.append(QChar(u'\b')); break;
        case 'f': text.append(QChar(u'\f')); break;
        case 'n': text.append(QChar(u'\n')); break;
        case 'r': text.append(QChar(u'\r')); break;
        case 't': text.append(QChar(u'\t')); break;
        case 'u': {
            // All four digits must be there before the loop reads them, since the loop itself does
            // not test for the end.
            if (end_ - at_ < 4) return fail("invalid escape sequence");
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexValue(*at_++);
                if (digit < 0) return fail("invalid escape sequence");
                // Each digit shifts the earlier ones up by four bits: "00e9" goes 0, 0, 0xE, 0xE9.
                // Four digits fill 16 bits at most, so nothing is lost.
                unit = char16_t(unit << 4 | digit);
            }
            // No pairing is needed: two escapes that form a surrogate pair append two neighbouring
            // units, which is how QString holds such a character.
            text.append(QChar(unit));
            break;
        }
        default:
            // Quote, backslash and slash come through here too, as they stand for themselves. The
            // cast to uchar keeps a byte from 0x80 up from being widened as a negative number.
            text.append(QChar(uchar(escaped)));
        }
        return true;
    }

    // One well-formed UTF-8 sequence: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool readUtf8(QString& text) {
        const uchar lead = uchar(*at_);
        int count = 0;
        char32_t point = 0;
        // The range allowed for the next continuation byte. Some lead bytes narrow it for the
        // first one only, and that is where overlong forms, surrogates and points above U+10FFFF
        // are refused.
        uchar low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            point = lead & 0x0F;
            // After E0 a byte below A0 would encode a point under U+0800, which fits in two bytes.
            // After ED a byte above 9F would encode a surrogate.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            point = lead & 0x07;
            // After F0 a byte below 90 would encode a point under U+10000; after F4 a byte above
            // 8F would pass U+10FFFF.
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            // Left over are continuation bytes in the lead's place, C0 and C1, which can only
            // start overlong forms, and F5 upward.
            return false;
        }
        // The lead and its count followers must all be present, so the loop can index up to
        // at_[count].
        if (end_ - at_ <= count) return false;
        for (int i = 1; i <= count; ++i) {
            const uchar next = uchar(at_[i]);
            if (next < low || next > high) return false;
            low = 0x80;
            high = 0xBF;
            // Each follower adds six bits: for C3 A9 the lead gives 3, then 3 << 6 | 0x29 is 0xE9.
            point = point << 6 | (next & 0x3F);
        }
        // The cursor moves only after the whole sequence has passed.
        at_ += count + 1;
        if (point > 0xFFFF) {
            text.append(QChar(QChar::highSurrogate(point)));
            text.append(QChar(QChar::lowSurrogate(point)));
        } else {
            text.append(QChar(char16_t(point)));
        }
        return true;
    }

    // The scan QJsonDocument makes ("-", digits, ".", digits, "e", sign, digits, each part
    // optional), then the literal must read as a finite double that is not an underflow.
    bool readNumber(JSONValue& value) {
        const char* begin = at_;
        if (at_ != end_ && *at_ == '-') ++at_;
        const char* digits = at_;
        // A leading zero ends the integer part. In "012" the number is 0, and the caller then
        // fails on the "12" left behind.
        if (at_ != end_ && *at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && isDigit(*at_)) ++at_;
        }
        const char* integerEnd = at_;
        // Whether any mantissa digit is other than 0. It tells a written zero such as "0.0" from a
        // number too small for a double.
        bool nonZero = false;
        for (const char* c = digits; c != integerEnd; ++c) nonZero = nonZero || *c != '0';
        qsizetype mantissaDigits = integerEnd - digits;
        bool floating = false;
        if (at_ != end_ && *at_ == '.') {
            floating = true;
            ++at_;
            const char* fraction = at_;
            while (at_ != end_ && isDigit(*at_)) {
                nonZero = nonZero || *at_ != '0';
                ++at_;
            }
            mantissaDigits += at_ - fraction;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            floating = true;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            const char* exponent = at_;
            while (at_ != end_ && isDigit(*at_)) ++at_;
            // An exponent mark needs at least one digit, so "1e" and "1e+" fail.
            if (at_ == exponent) return fail("illegal number");
        }
        // Digits before and after the point count together, so "1." and ".5" pass while "-" and
        // "." fail.
        if (mantissaDigits == 0) return fail("illegal number");
        if (!floating) {
            // A plain integer that leaves 64 bits is not an error: 9223372036854775808 falls
            // through and is read as a double.
            if (const std::optional<qint64> integer = integerOfLiteral(begin, integerEnd)) {
                value = JSONValue(*integer);
                return true;
            }
        }
        double number = 0;
        const std::from_chars_result read = std::from_chars(begin, at_, number);
        // The parse must end exactly where the scan did. A zero result is accepted only when the
        // written digits were all zero.
        if (read.ec != std::errc() || read.ptr != at_ || !std::isfinite(number) || (number == 0 && nonZero))
            return fail("illegal number");
        // A whole number with a point or exponent may still become an integer: "1.0" gives the
        // integer 1, while "1e15" is at the limit in fromFloating and stays a double.
        value = JSONValue::fromFloating(number);
        return true;
    }
};

}  // namespace

Result<JSONValue> JSONValue::fromData(const QByteArray& bytes) {
    // The reader points into bytes only during this call; the texts in the result are copies of
    // their own.
    return JsonBytesReader(bytes.constData(), bytes.constData() + bytes.size()).readDocument();
}
