/*
 * Drives one off-screen web page as if its engine were synchronous: loading and probing start
 * asynchronous work, then spin a local event loop until an answer or a time-out. The HTML goes
 * through a temporary file into the page; expressions go through the script calls and come back as
 * JSON text, which probe() parses. Meanwhile the page records its console messages, which explain
 * time-outs and decide in TearDown() whether the test fails.
 */
#include "tests/support/web_page_harness.h"

#include "tests/support/run_task.h"
#include "widget/render/bridge/page_script_calls.h"
#include "widget/render/bridge/stamped_grabs.h"

#include <QDir>
#include <QImage>
#include <QUrl>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

// Stands outside the unnamed namespace because the header forward-declares it for the harness's
// page pointer.
class HarnessPage : public QWebEnginePage {
public:
    HarnessPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

    struct Line {
        JavaScriptConsoleMessageLevel level;
        QString text;
    };
    QList<Line> lines;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override {
        static const char* names[] = {"info", "warning", "error"};
        lines.append({level, QStringLiteral("%1: %2 (%3:%4)")
                                 .arg(QLatin1String(names[int(level)]), message, QUrl(sourceID).fileName())
                                 .arg(lineNumber)});
    }
};

namespace {

// Runs the event loop until `ready` turns true or the time runs out; false on time-out.
template <typename Ready>
bool waitUntil(Ready ready, int timeoutMs) {
    if (ready())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    // The condition is a plain predicate with no signal of its own, so a timer asks it again every
    // 5 ms while the loop keeps delivering the engine's events.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready())
            loop.quit();
    });
    limit.start(timeoutMs);
    poll.start(5);
    loop.exec();
    // Asked once more, so an answer that arrives together with the time limit still counts.
    return ready();
}

}  // namespace

std::optional<QJsonValue> jsonFromText(const QString& text) {
    QJsonParseError error{};
    // The brackets let a bare value pass as a document: 3 becomes [3]. The size check then rejects
    // empty text, which gives [], and "1,2", which gives two elements.
    const QJsonDocument document = QJsonDocument::fromJson(u'[' + text.toUtf8() + u']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

WebPageHarness::WebPageHarness(QSize points)
    : profile_(std::make_unique<QWebEngineProfile>()), view_(std::make_unique<QWebEngineView>()) {
    // The view is the page's parent, so resetting the view in the destructor deletes the page too.
    page_ = new HarnessPage(profile_.get(), view_.get());
    calls_ = new PageScriptCalls(page_);
    grabs_ = new StampedGrabs(view_.get(), calls_, page_);
    view_->setPage(page_);
    // As the renderer's view: a scroll bar would cover the frame stamp's second corner.
    page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // The view still counts as shown after show(), but no window appears on a screen.
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->resize(points);
    view_->show();
}

WebPageHarness::~WebPageHarness() {
    // The page must go before its profile.
    view_.reset();
    profile_.reset();
}

Result<void> WebPageHarness::load(const QByteArray& html, int timeoutMs) {
    Result<TemporaryPage> file = TemporaryPages::write(QStringLiteral("harness-"), html);
    if (!file)
        return failure(file.error());
    file_ = std::move(*file);

    // Three states: empty while no signal has come, then false for a failed load and true for a
    // good one. The connection is made before load() so that the signal cannot be missed.
    std::optional<bool> finished;
    const auto connection = QObject::connect(page_, &QWebEnginePage::loadFinished, [&](bool ok) { finished = ok; });
    page_->load(QUrl::fromLocalFile(file_.path()));
    waitUntil([&] { return finished.has_value(); }, timeoutMs);
    // The lambda writes to a local variable, so it must be disconnected before this function
    // returns; a late signal would otherwise write to a dead stack frame.
    QObject::disconnect(connection);
    if (!finished)
        return failure(Error(QStringLiteral("timedOut"), QStringLiteral("The page did not load in time.")));
    if (!*finished)
        return failure(Error(QStringLiteral("loadFailed"), QStringLiteral("The widget page couldn't be loaded.")));
    return {};
}

Result<QString> WebPageHarness::probeText(const QString& expression, int timeoutMs) {
    std::optional<Result<QString>> answer;
    // The call's own limit ends it; the wait only guards against a lost answer.
    calls_->evaluate(expression, [&](Result<QString> result) { answer = std::move(result); }, timeoutMs);
    // With the default of 10000 ms this waits up to 15000 ms, leaving the call's own time-out room
    // to arrive first.
    waitUntil([&] { return answer.has_value(); }, timeoutMs + 5000);
    if (!answer)
        answer = failure(Error(QStringLiteral("timedOut"), QStringLiteral("The script did not answer in time.")));
    // An error with this code, including the one set just above, gets the console lines recorded
    // so far, which may show why the script never answered.
    if (!*answer && answer->error().code == QStringLiteral("timedOut")) {
        Error error = answer->error();
        error.message += QStringLiteral("\nConsole:\n") + consoleLines().join(u'\n');
        return failure(error);
    }
    return *answer;
}

Result<QJsonValue> WebPageHarness::probe(const QString& expression, int timeoutMs) {
    const Result<QString> text = probeText(expression, timeoutMs);
    if (!text)
        return failure(text.error());
    if (const std::optional<QJsonValue> value = jsonFromText(*text))
        return *value;
    return failure(QStringLiteral("The probe's answer is not JSON: ") + *text);
}

Result<QString> WebPageHarness::grab(const QString& name) {
    // The view can still show a frame from before the last change: the frame stamp proves it.
    int grabs = 0;
    const Result<QImage> picture = runTask(grabs_->grab(grabs));
    if (!picture)
        return failure(picture.error());
    const QString folder = QStringLiteral(WIDGET_TEST_PICTURES_DIR);
    // mkpath also succeeds when the folder exists, so repeated runs share it, and a picture of the
    // same name is overwritten.
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("The picture folder could not be made."));
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!picture->save(path, "PNG"))
        return failure(QStringLiteral("The picture could not be written."));
    return path;
}

void WebPageHarness::expectConsoleError(const QRegularExpression& pattern) {
    // Patterns add up for the harness's lifetime and are read only when the errors are collected,
    // so a test may add one after the error was logged.
    expectedErrors_.append(pattern);
}

QStringList WebPageHarness::consoleLines() const {
    QStringList lines;
    for (const HarnessPage::Line& line : std::as_const(page_->lines))
        lines.append(line.text);
    return lines;
}

QStringList WebPageHarness::unexpectedConsoleErrors() const {
    QStringList errors;
    for (const HarnessPage::Line& line : std::as_const(page_->lines)) {
        if (line.level != QWebEnginePage::ErrorMessageLevel)
            continue;
        // The pattern is searched for anywhere in the formatted line, so it can also match the
        // "error: " prefix, the file name or the line number.
        const bool expected = std::any_of(expectedErrors_.begin(), expectedErrors_.end(),
                                          [&](const QRegularExpression& p) { return p.match(line.text).hasMatch(); });
        if (!expected)
            errors.append(line.text);
    }
    return errors;
}

// A derived fixture with its own TearDown() must call this one, or its console errors go
// unchecked.
void WebPageTest::TearDown() {
    const QStringList errors = page.unexpectedConsoleErrors();
    EXPECT_TRUE(errors.isEmpty()) << "Unexpected console errors:\n" << errors.join(u'\n').toStdString();
}
