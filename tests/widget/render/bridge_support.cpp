/*
 * Puts test files on disk and runs script in a renderer's page as if the call were synchronous. An
 * expression is wrapped into a function body, sent to the page's script calls, and waited for in a
 * nested event loop until the answer comes. The picture and request helpers do not run anything
 * themselves: they build promise expressions to pass to evaluateInPage, which gives the value the
 * promise settles on.
 */
#include "tests/widget/render/bridge_support.h"

#include "platform/foundation/json_writer.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_script_calls.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <optional>

QUrl writeTestFile(const QString& path, const QByteArray& bytes) {
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

QByteArray testPicture() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Result<QString> callInPage(HTMLWidgetRenderer& renderer, const QStringList& names, const QString& body,
                           const QJsonArray& arguments, int timeoutMs) {
    std::optional<Result<QString>> answer;
    QEventLoop loop;
    // The callback writes to locals of this function, so the function must not return before it
    // has run. There is no timeout of its own here; the limit is handed to the call.
    renderer.scripts().call(
        names, body, arguments,
        [&](Result<QString> result) {
            answer = std::move(result);
            loop.quit();
        },
        timeoutMs);
    // The answer may already be there when the call returns. Quitting a loop that has not started
    // does nothing, so running it then would wait for a quit that has already passed.
    if (!answer)
        loop.exec();
    return *answer;
}

Result<QString> evaluateInPage(HTMLWidgetRenderer& renderer, const QString& expression) {
    // The bracket on the same line as return keeps JavaScript from ending the statement there, and
    // the line break before the closing one keeps a trailing // comment from swallowing it.
    return callInPage(renderer, {}, QStringLiteral("return (\n%1\n);").arg(expression));
}

QString pictureLoads(const QString& url) {
    // Both outcomes resolve, so a refused picture gives false and not a failed call. The URL goes
    // in as a JSON literal, quotes included.
    return QStringLiteral(
               "new Promise((resolve) => { const image = new Image(); image.onload = () => resolve(true);"
               " image.onerror = () => resolve(false); image.src = %1; })")
        .arg(QString::fromUtf8(JsonWriter::scriptJSON(url).value_or("null")));
}

QString readWithRequest(const QString& url) {
    // An HTTP error status still fires onload, so the status is part of the answer; "error" stands
    // for a request that got no response.
    return QStringLiteral(
               "new Promise((resolve) => { const request = new XMLHttpRequest(); request.open('GET', %1);"
               " request.onload = () => resolve({status: request.status, text: request.responseText,"
               " type: request.getResponseHeader('Content-Type')});"
               " request.onerror = () => resolve('error'); request.send(); })")
        .arg(QString::fromUtf8(JsonWriter::scriptJSON(url).value_or("null")));
}

QString savePicture(const QImage& image, const QString& name) {
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR);
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}
