// The page inspection: one run of the inspection script in the page's world after a draw.
#include "widget/render/bridge/draw_records.h"
#include "widget/render/bridge/page_script_calls.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>

const QString& HTMLWidgetRenderer::inspectionScript() {
    static const QString text = [] {
        QFile file(QStringLiteral(":/bridge/inspect_script.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

QCoro::Task<Result<HTMLWidgetRenderer::Found>> HTMLWidgetRenderer::inspectPage() {
    const QPointer<HTMLWidgetRenderer> self(this);
    const Result<QString> answer =
        co_await scripts_->run(QStringList(), inspectionScript(), QJsonArray(), PageScriptCalls::World::page);
    if (!self)
        co_return failure(cancellationError());
    if (!answer)
        co_return failure(answer.error());
    co_return Found::fromAnswer(PageScriptCalls::answerValue(*answer));
}

HTMLWidgetRenderer::Found HTMLWidgetRenderer::Found::fromAnswer(const std::optional<QJsonValue>& value) {
    // Anything but a string counts as "{}", which decodes to nothing.
    const QString text = value && value->isString() ? value->toString() : QStringLiteral("{}");
    Result<Found> found = decode(text.toUtf8());
    return found ? std::move(*found) : Found{};
}
