// Saving an intact page with six fonts (about 1 MB of font files) against a baseline of the
// same run: reading and hashing those files once plus one plain page-store save of the HTML.
// Budget: the save takes at most twice the baseline.
#include "platform/foundation/shared_container.h"
#include "widget/fonts/font_requests.h"
#include "widget/fonts/page_fonts.h"
#include "widget/pages/page_store.h"
#include "widget/render/fonts/google_font_cache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QCoroTask>
#include "bench/ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// Sets up a temporary container with the font files, an index that lists them and a page whose
// HTML carries the matching font block, then times two ways of saving that page. Both benchmarks
// take the one instance from store() and save under the same page id. The constructor points the
// shared container at the temporary folder before it writes the index or saves the page, so that
// redirect has to stay first. The reporter in main finds the two results by benchmark name.
struct IntactStore {
    IntactStore() {
        SharedContainer::setRootForTesting(root.path());
        // Nothing may be fetched: any request would fail.
        settings.service = GoogleFontsService{QStringLiteral("https://127.0.0.1:1"), QStringLiteral("https://127.0.0.1:1"),
                                              QStringLiteral("https://127.0.0.1:1")};
        QList<GoogleFontFamily> families;
        QJsonArray layers;
        for (int i = 0; i < 6; ++i) {
            GoogleFontFamily family;
            family.family = QStringLiteral("Family %1").arg(i);
            family.variants = {QStringLiteral("regular")};
            families.append(family);
            layers.append(QJsonObject{{QStringLiteral("text"), QStringLiteral("Hello")},
                                      {QStringLiteral("style"), QJsonObject{{QStringLiteral("googleFont"),
                                                                             QJsonObject{{QStringLiteral("family"), family.family}}}}}});
        }
        settings.families = families;
        const QJsonObject document{{QStringLiteral("layers"), layers}};
        // The keys come from resolving the same document that is embedded in the page, so the font
        // block and the index are keyed the way the font code names these requests.
        const auto resolved = GoogleFontHTML::resolve(document, families, settings.service);
        QDir(root.path()).mkpath(QStringLiteral("Fonts"));
        QMap<QString, QString> block;
        GoogleFontCache::Index index;
        for (const QString& key : resolved->keys()) {
            // Starts with the four-byte WOFF2 signature and goes on with random words: 170,000 / 4
            // = 42,500 words of 4 bytes, so 170,004 bytes a file and about 1 MB for six. Random
            // content also gives each file its own bytes, from which its name is made.
            QByteArray bytes("wOF2");
            for (int n = 0; n < 170'000 / 4; ++n) {
                const quint32 word = QRandomGenerator::global()->generate();
                bytes.append(reinterpret_cast<const char*>(&word), 4);
            }
            // The name is derived from the bytes, so it can be taken only once the content is
            // complete.
            const QString name = GoogleFontCache::fontFileName(bytes);
            QFile file(QDir(root.path()).filePath(QStringLiteral("Fonts/") + name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            files.append(file.fileName());
            const QString css = QStringLiteral("@font-face{src:url(../Fonts/%1) format('woff2');}").arg(name);
            block.insert(key, css);
            // The index entry holds the same CSS text as the page's block and names the file just
            // written; the three have to agree for the page to count as intact.
            index.entries.insert(key, GoogleFontCache::Entry{css, {name}, {}, {}, {}, {}});
        }
        (void)writeFileAtomically(QDir(root.path()).filePath(QStringLiteral("Fonts/index.json")), index.encode());
        // The document is embedded as Base64, whose alphabet has no angle bracket, so no layer
        // text can close the script element early.
        const QString base = QStringLiteral("<html><body>") + QString::fromLatin1(GoogleFontHTML::editorDataOpening) +
                             QString::fromLatin1(QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64()) +
                             QStringLiteral("</script>") + QString::fromLatin1(GoogleFontHTML::runtimeOpening) +
                             QStringLiteral("run()</script></body></html>");
        html = GoogleFontHTML::withFontBlock(block, base);
        // Saved without an id the first time; the id that comes back is what both benchmarks pass
        // in.
        pageID = WidgetPages::save(std::nullopt, QStringLiteral("Bench"), html)->id;
    }

    QTemporaryDir root;
    GoogleFontCacheSettings settings;
    QStringList files;
    QString html;
    QString pageID;
};

// Built on the first call. Both benchmarks call this before their loops, so the set-up is not
// timed.
IntactStore& store() {
    static IntactStore instance;
    return instance;
}

void BM_ReadHashAndPageSave(benchmark::State& state) {
    IntactStore& s = store();
    for (auto _ : state) {
        for (const QString& path : s.files) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        }
        benchmark::DoNotOptimize(WidgetPages::save(s.pageID, QStringLiteral("Bench"), s.html));
    }
}
BENCHMARK(BM_ReadHashAndPageSave)->Unit(benchmark::kMillisecond);

void BM_FontSave(benchmark::State& state) {
    IntactStore& s = store();
    // Made once outside the loop, so its construction is not measured and all iterations go
    // through the same cache object.
    GoogleFontCache cache(s.settings);
    for (auto _ : state) {
        // waitFor runs an event loop until the coroutine has finished, which is why main creates
        // the application object first.
        const Result<WidgetPage> saved = QCoro::waitFor(cache.save(s.pageID, QStringLiteral("Bench"), s.html));
        if (!saved) state.SkipWithError(saved.error().message.toStdString().c_str());
    }
}
BENCHMARK(BM_FontSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The names have to match the registered benchmarks exactly. A save of 18 ms over a baseline
    // of 10 ms gives 1.80, within the limit of 2.
    RatioReporter reporter("BM_FontSave", "BM_ReadHashAndPageSave", "font save / baseline", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
