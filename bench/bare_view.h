// The baseline of the page benchmarks: a bare web view, sized and zoomed as the renderer's
// snapshot does, that loads a page from its file, waits some animation frames and grabs; and
// the engine's set-up every web benchmark makes before its application object.
#pragma once

#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_script_calls.h"

#include <QCoreApplication>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cmath>
#include <memory>
#include <utility>

#include <unistd.h>

// What a web benchmark sets before its application object: the offscreen platform, no sandbox
// for root, shared GL contexts and the engine's own settings.
inline void prepareOffscreenWebEngine() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareWebEngine();
}

struct BareViewSetup {
    QUrl page;
    double width = 0;
    double height = 0;
    double scale = 1;
    int frames = 2;
};

class BareView {
public:
    explicit BareView(BareViewSetup setup)
        : setup_(std::move(setup)),
          profile_(std::make_unique<QWebEngineProfile>()),
          view_(std::make_unique<QWebEngineView>()) {
        page_ = new QWebEnginePage(profile_.get(), view_.get());
        calls_ = new PageScriptCalls(page_);
        view_->setPage(page_);
        view_->setAttribute(Qt::WA_DontShowOnScreen);
        page_->setZoomFactor(setup_.scale);
        view_->resize(int(std::lround(setup_.width * setup_.scale)), int(std::lround(setup_.height * setup_.scale)));
        view_->show();
    }
    ~BareView() {
        view_.reset();
        profile_.reset();
    }
    BareView(const BareView&) = delete;
    BareView& operator=(const BareView&) = delete;

    // Adds the nanoseconds of the load and of the frames with the grab.
    QImage loadAndGrab(qint64& loadTime, qint64& frameTime) {
        QElapsedTimer clock;
        clock.start();
        load();
        loadTime += clock.nsecsElapsed();
        return grabAfterFrames(frameTime);
    }

    // Loads the page and waits for its load to finish.
    void load() {
        QEventLoop loop;
        bool loaded = false;
        const auto finished = QObject::connect(page_, &QWebEnginePage::loadFinished, [&](bool) {
            loaded = true;
            loop.quit();
        });
        page_->load(setup_.page);
        if (!loaded)
            loop.exec();
        QObject::disconnect(finished);
    }

    // Waits the frames in the loaded page and grabs; adds the nanoseconds of both.
    QImage grabAfterFrames(qint64& frameTime) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        bool shown = false;
        calls_->evaluate(QStringLiteral("new Promise((resolve) => { let left = %1;"
                                        " const frame = () => (--left > 0 ? requestAnimationFrame(frame) : resolve(true));"
                                        " requestAnimationFrame(frame); })")
                             .arg(setup_.frames),
                         [&](Result<QString>) {
                             shown = true;
                             loop.quit();
                         });
        if (!shown)
            loop.exec();
        QImage picture = view_->grab().toImage();
        frameTime += clock.nsecsElapsed();
        return picture;
    }

private:
    BareViewSetup setup_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<QWebEngineView> view_;
    QWebEnginePage* page_ = nullptr;
    PageScriptCalls* calls_ = nullptr;
};
