// Feeds arbitrary text to the answer rules that read display text: HTML to plain text, entity
// decoding, number reading and template filling. The input up to its first NUL is the text or
// template; what follows, when it reads as JSON, is the row (else a small fixed row). Every call
// must end (libFuzzer's -timeout) and keep its promises.
#include "WidgetDataWeb/answers/answer_conventions.h"
#include "WidgetDataWeb/answers/answer_rewrite.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* promise, const QString& text) {
    std::fprintf(stderr, "%s\n%s\n", promise, qPrintable(text));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(split < 0 ? bytes : bytes.first(split));

    const QString plain = web::AnswerConventions::plainText(text);
    if (plain != plain.trimmed()) fail("plain text is trimmed", text);
    if ((text.contains(u'<') || text.contains(u'&')) && plain.contains(u'\n')) fail("plain text is on one line", text);
    if (!text.contains(u'&') && web::AnswerConventions::decodeEntities(text) != text) fail("no entity, no change", text);

    if (const std::optional<double> number = web::AnswerRewrite::parseNumber(text); number && !std::isfinite(*number))
        fail("numbers are finite", text);

    static const JSONValue fixedRow =
        *JSONValue::fromData(R"({"a":"A","b":" b ","n":42,"d":2.5,"t":true,"list":[1,{"x":"y"}],"o":{"k":"{a}"}})");
    const Result<JSONValue> row = split < 0 ? Result<JSONValue>(fixedRow) : JSONValue::fromData(bytes.sliced(split + 1));
    const JSONValue& used = row ? *row : fixedRow;
    if (const std::optional<QString> filled = web::AnswerRewrite::fillTemplate(text, used); filled && filled->isEmpty())
        fail("a filled template is never empty", text);
    const QList<web::AnswerRewrite> rewrites = {web::AnswerRewrite::templated(QStringLiteral("out"), text),
                                                web::AnswerRewrite::number({QStringLiteral("a"), text}),
                                                web::AnswerRewrite::plainText({text})};
    const JSONValue rewritten = web::AnswerRewrite::rewriteRow(rewrites, used);
    if (rewritten.kind() == JSONValue::Case::object && rewritten.compactText().isEmpty())
        fail("a rewritten row can be written as JSON", text);
    return 0;
}
