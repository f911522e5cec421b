/*
 * Runs the render script for one draw and turns its JSON answer into a page result. draw() is the
 * path through the code: prepareDraw obtains a font lease and builds the script call, the call is
 * run in the page, and readDrawAnswer decodes the text and applies its side effects. These steps
 * are coroutines where they wait, so the renderer may be gone when they resume and is checked each
 * time before its members are used. Both time limits come from one process-wide setting that tests
 * can override.
 */
#include "widget/render/bridge/page_draw.h"

#include "platform/foundation/cancellation.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/numbers.h"
#include "widget/document/coding/lenient.h"
#include "widget/fonts/google_font_failure.h"
#include "widget/render/bridge/app_group_files.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/fonts/font_read_lease.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/renderstore/refresh_log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QWebEngineView>

namespace {

constexpr char kRenderScriptResource[] = ":/bridge/render_script.js";

// Shared by current() and setLimits(). An empty value means that the default limits apply.
std::optional<PageDrawLimits>& limitsForTesting() {
    static std::optional<PageDrawLimits> limits;
    return limits;
}

const QString& renderScriptText() {
    // The static is initialized on the first call, so the resource is read once and later draws
    // reuse the text. A missing resource ends the process instead of failing a single draw.
    static const QString text = [] {
        QFile file{QString::fromLatin1(kRenderScriptResource)};
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the render script resource is missing");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

// Treats a missing key and an explicit null alike, so {"state": null} decodes the same as an
// object without "state".
bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace

PageDrawLimits PageDrawLimits::current() { return limitsForTesting().value_or(PageDrawLimits{}); }

void PageDrawTesting::setLimits(PageDrawLimits limits) {
    // Passing 4000 and 10000 clears the override, while 50 and 10000 stores one, since both fields
    // must match the defaults.
    if (limits.renderTimeLimitMs == PageDrawLimits{}.renderTimeLimitMs &&
        limits.fontWaitLimitMs == PageDrawLimits{}.fontWaitLimitMs)
        limitsForTesting().reset();
    else
        limitsForTesting() = limits;
}

Result<HTMLWidgetRenderer::PageResult> HTMLWidgetRenderer::PageResult::decode(const QByteArray& json) {
    using namespace document::coding;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(dataCorrupted({}, QStringLiteral("The data isn't valid JSON.")));
    // Valid JSON is not enough: a top-level array parses without error and is turned away here.
    if (!document.isObject())
        return failure(typeMismatch());
    const QJsonObject object = document.object();
    PageResult result;

    const QJsonValue state = object.value(QStringLiteral("state"));
    if (!isAbsent(state)) {
        if (!state.isString())
            return failure(typeMismatch(QStringLiteral("state")));
        result.state = state.toString();
    }

    // An empty array is a valid answer with no tap areas, but a missing or null one fails the
    // whole decode. This is also why "{}" can never pass as a result.
    const QJsonValue hotspots = object.value(QStringLiteral("hotspots"));
    if (isAbsent(hotspots))
        return failure(keyNotFound(QStringLiteral("hotspots")));
    if (!hotspots.isArray())
        return failure(typeMismatch(QStringLiteral("hotspots")));
    const QJsonArray areas = hotspots.toArray();
    for (qsizetype index = 0; index < areas.size(); ++index) {
        Result<HTMLHotspot> hotspot = decodeHotspot(areas.at(index));
        // One bad entry rejects the whole answer. The index goes into the error path, so a fault
        // in the second entry is reported under "hotspots.1".
        if (!hotspot)
            return failure(hotspot.error().nestedUnder(QStringLiteral("hotspots.%1").arg(index)));
        result.hotspots.append(*hotspot);
    }

    const QJsonValue timedOut = object.value(QStringLiteral("timedOut"));
    if (!isAbsent(timedOut)) {
        if (!timedOut.isBool())
            return failure(typeMismatch(QStringLiteral("timedOut")));
        result.timedOut = timedOut.toBool();
    }

    result.unchanged = asBool(object.value(QStringLiteral("unchanged")));
    result.sameAsOther = asBool(object.value(QStringLiteral("sameAsOther")));

    const QJsonValue read = object.value(QStringLiteral("read"));
    // The list is taken whole or not at all: ["a", 3] leaves it absent, because keeping just "a"
    // would understate what the draw read. An empty array still gives a present, empty list.
    if (read.isArray()) {
        QStringList keys;
        bool allTexts = true;
        for (const QJsonValue& key : read.toArray()) {
            if (!key.isString()) {
                allTexts = false;
                break;
            }
            keys.append(key.toString());
        }
        if (allTexts)
            result.read = keys;
    }

    const QJsonValue seeThrough = object.value(QStringLiteral("seeThrough"));
    if (!isAbsent(seeThrough)) {
        // A decode failure is dropped on purpose here, leaving the field empty, and readDrawAnswer
        // then treats the page as not see-through.
        if (Result<SeeThroughFills> fills = decodeSeeThroughFills(seeThrough))
            result.seeThrough = *fills;
    }
    return result;
}

QCoro::Task<Result<HTMLWidgetRenderer::DrawCall>> HTMLWidgetRenderer::prepareDraw(PageContext context, QString state,
                                                                                  QString data, bool track,
                                                                                  QMap<QString, QStringList> parts) {
    // A QPointer turns null when the renderer is destroyed, which can happen while this coroutine
    // is suspended. The parameters are taken by value so that they live in the coroutine's own
    // frame across the wait.
    const QPointer<HTMLWidgetRenderer> self(this);
    // The lease a load left, or one of our own; held by the call until its answer is read.
    std::shared_ptr<GoogleFontReadLease> lease = std::exchange(pendingFontLease, nullptr);
    // The exchange emptied the member, so a lease left by a load serves one draw, and the next
    // draw has to wait for its own.
    if (!lease) {
        lease = co_await GoogleFontCache::waitForReadLease();
        if (!self)
            co_return failure(cancellationError());
        if (!lease)
            co_return googleFontFailure(QStringLiteral("Fonts are being saved. Try rendering again."));
    }

    Result<QString> contextText = context.json();
    if (!contextText)
        co_return failure(contextText.error());

    // The parts travel as JSON text, for example {"list":["a","b"]}. If they cannot be written,
    // the script gets an empty object and the draw goes on.
    QJsonObject partsObject;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        partsObject.insert(it.key(), QJsonArray::fromStringList(it.value()));
    const QString partsText = QString::fromUtf8(JsonWriter::compact(partsObject).value_or(QByteArrayLiteral("{}")));

    if (webView_->url().scheme() == QLatin1String(AppGroupFiles::scheme))
        data = AppGroupFiles::rewriteFileURLs(data);

    // Read once per call, so the script's argument and the limit named in the timeout message stay
    // the same even if the setting changes in between.
    const PageDrawLimits limits = PageDrawLimits::current();
    DrawCall call;
    // The font limit is put in front of the script as a constant, by default "const fontWaitLimit
    // = 10000;". The script must not declare that name again at its top level, which JavaScript
    // rejects as a syntax error.
    call.body = QStringLiteral("const fontWaitLimit = %1;\n").arg(limits.fontWaitLimitMs) + renderScriptText();
    call.names = QStringList{QStringLiteral("w"),     QStringLiteral("state"), QStringLiteral("data"),
                             QStringLiteral("track"), QStringLiteral("parts"), QStringLiteral("renderTimeLimit")};
    // Six values in the same order as the six names above; "w" is the context text. Adding or
    // moving one means changing both lists.
    call.arguments = QJsonArray{*contextText, state, data, track, partsText, limits.renderTimeLimitMs};
    call.renderTimeLimitMs = limits.renderTimeLimitMs;
    // Moving the lease into the call ties its life to the caller's DrawCall. On the earlier
    // failure returns, the local pointer releases this hold instead.
    call.lease = std::move(lease);
    co_return call;
}

Result<HTMLWidgetRenderer::PageResult> HTMLWidgetRenderer::readDrawAnswer(const DrawCall& call,
                                                                         const QString& answerText) {
    Result<PageResult> result = PageResult::decode(answerText.toUtf8());
    if (!result)
        return failure(result.error());

    // Absent and false both skip this block. A timeout is only reported, not turned into a
    // failure, so the result is still returned to the caller.
    if (result->timedOut == true) {
        qCCritical(lcRender, "renderWidget didn't finish within %ld ms; drew the page as it was",
                   long(call.renderTimeLimitMs));
        // Dividing by 1000.0 keeps fractions: 4000 ms reads as 4 s and 250 ms as 0.25 s, where
        // integer division would give 0.
        appendRefreshLog(QStringLiteral("warning: renderWidget didn't finish within ") +
                         jsNumberText(call.renderTimeLimitMs / 1000.0) +
                         QStringLiteral(" s; drew the page as it was"));
    }
    // Set on every decoded answer, so a design that is no longer see-through switches it off
    // again. An undecodable answer returned earlier and leaves the setting alone.
    setClear(result->seeThrough.has_value());
    return result;
}

QCoro::Task<Result<HTMLWidgetRenderer::PageResult>> HTMLWidgetRenderer::draw(PageContext context, QString state,
                                                                            QString data, bool track,
                                                                            QMap<QString, QStringList> parts,
                                                                            std::optional<SnapshotFrame> pictured) {
    const QPointer<HTMLWidgetRenderer> self(this);
    Result<DrawCall> call = co_await prepareDraw(std::move(context), std::move(state), std::move(data), track,
                                                 std::move(parts));
    // Must come before armSnapshot and scripts_, which belong to the renderer.
    if (!self)
        co_return failure(cancellationError());
    if (!call)
        co_return failure(call.error());
    // Armed right before the call is sent: the strip of an older draw must not be in the page
    // the render script compares.
    std::optional<PageScriptCalls::FollowUp> armed = armSnapshot(pictured);
    QCoro::Task<Result<QString>> running = scripts_->run(call->names, call->body, call->arguments,
                                                         PageScriptCalls::World::page,
                                                         PageScriptCalls::defaultTimeoutMs, std::move(armed));
    const Result<QString> answer = co_await running;
    if (!self)
        co_return failure(cancellationError());
    if (!answer)
        co_return failure(answer.error());
    const std::optional<QJsonValue> value = PageScriptCalls::answerValue(*answer);
    // An answer that is not text is replaced by "{}", which fails to decode for lack of
    // "hotspots". The caller therefore gets an error and not an empty result. The call, and with
    // it the font lease, stays alive in this frame until the answer is read.
    Result<PageResult> result =
        readDrawAnswer(*call, value && value->isString() ? value->toString() : QStringLiteral("{}"));
    if (!result)
        dropArmedSnapshot();
    co_return result;
}
