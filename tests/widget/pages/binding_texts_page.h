// A test page whose `window.texts(W)` runs the catalog's script for some bindings, and the
// texts it answers for a draw.
#pragma once

#include "tests/support/web_page_harness.h"
#include "widget/document/model/binding.h"
#include "widget/pages/runtime_helpers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

class VisualWidgetDocument;

inline QByteArray bindingTextsPage(const QList<document::DataBinding>& bindings,
                                   const VisualWidgetDocument* document = nullptr) {
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"></head><body><script>\n"
                           "window.texts = function (W) {\n") +
            pages::bindingTextsScript(bindings, document) + QStringLiteral("\n};\n</script></body></html>\n"))
        .toUtf8();
}

// The texts for the draw `W` (a JavaScript expression); none, with a test failure, when the page fails.
inline QStringList bindingTexts(WebPageHarness& page, const QString& W) {
    const Result<QJsonValue> answer = page.probe(QStringLiteral("JSON.parse(window.texts(%1))").arg(W));
    if (!answer) {
        ADD_FAILURE() << answer.error().message.toStdString();
        return {};
    }
    QStringList list;
    for (const QJsonValue& text : answer->toArray())
        list << text.toString();
    return list;
}
