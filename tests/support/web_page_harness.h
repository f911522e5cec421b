// The off-screen web engine that page-side tests draw in: one view on an off-the-record
// profile, pages written to the private temporary folder and loaded by file URL, awaited
// probes that answer JSON, pictures under <build>/test-pictures, and the console watched.
#pragma once

#include "platform/foundation/result.h"
#include "platform/foundation/temporary_pages.h"

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PageScriptCalls;
class QWebEngineProfile;
class QWebEngineView;
class HarnessPage;
class StampedGrabs;

class WebPageHarness {
public:
    // The view is sized in points (zoom 1 at device pixel ratio 1 under the offscreen platform).
    explicit WebPageHarness(QSize points = QSize(360, 240));
    ~WebPageHarness();
    WebPageHarness(const WebPageHarness&) = delete;
    WebPageHarness& operator=(const WebPageHarness&) = delete;

    // Writes the page into the private temporary folder and loads it by its file URL.
    Result<void> load(const QByteArray& html, int timeoutMs = 30000);
    // The JSON text of what the expression gives, its promise awaited. A timeout's error
    // carries the console lines.
    Result<QString> probeText(const QString& expression, int timeoutMs = 10000);
    // The same, read as a JSON value (bare values included).
    Result<QJsonValue> probe(const QString& expression, int timeoutMs = 10000);
    // Writes the view's picture, proven by the frame stamp to show the page as it is now, to
    // <build>/test-pictures/<name>.png; gives its path.
    Result<QString> grab(const QString& name);

    // Console errors matching the pattern do not count as unexpected.
    void expectConsoleError(const QRegularExpression& pattern);
    QStringList consoleLines() const;
    QStringList unexpectedConsoleErrors() const;

    QWebEngineView* view() const { return view_.get(); }

private:
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEngineView> view_;
    HarnessPage* page_ = nullptr;
    PageScriptCalls* calls_ = nullptr;
    StampedGrabs* grabs_ = nullptr;
    TemporaryPage file_;
    QList<QRegularExpression> expectedErrors_;
};

// A GoogleTest fixture around one harness: an unexpected console error fails the test.
class WebPageTest : public ::testing::Test {
protected:
    void TearDown() override;
    WebPageHarness page;
};

// A JSON value from its text, bare values included; none when the text is not JSON.
std::optional<QJsonValue> jsonFromText(const QString& text);
