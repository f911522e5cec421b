// The offline Google Fonts store in the shared container: its index, the cache object whose
// writers run one after another on a task chain, the guarded fetch, the family download, the
// commit under the exclusive lock, page copies and the small CSS and subset utilities.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"
#include "platform/foundation/shared_result.h"
#include "widget/fonts/google_font_catalog.h"
#include "widget/fonts/google_fonts_service.h"
#include "widget/pages/widget_page.h"
#include "widget/render/fonts/font_read_lease.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// What a font cache is made with; the shared instance uses the build's service and the fixed
// limits. Tests point the service at a loopback server.
struct GoogleFontCacheSettings {
    GoogleFontsService service = GoogleFontsService::standard();
    // Trust for the service's certificates; none keeps the system's.
    std::optional<QSslConfiguration> ssl;
    // Longest pause in a transfer, and longest whole request.
    std::chrono::milliseconds requestTimeout{60'000};
    std::chrono::milliseconds resourceTimeout{90'000};
    // Whether the current network is metered; none asks the system.
    std::function<bool()> isMetered;
    // The families that page fonts resolve against; none takes GoogleFontCatalog::main().
    std::optional<QList<GoogleFontFamily>> families;
    // The user's preferred languages for subset negotiation; none asks the system.
    std::optional<QStringList> preferredLanguages;
};

class GoogleFontCache : public QObject {
    Q_OBJECT

public:
    // One index entry: the CSS of one request as stored offline, and where it came from.
    struct Entry {
        QString css;
        QStringList files;
        QMap<QString, QString> licenses;
        std::optional<QString> negotiation;
        std::optional<QString> sourceDigest;
        std::optional<QMap<QString, QString>> sources;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // "Fonts/index.json".
    struct Index {
        QMap<QString, Entry> entries;
        std::optional<QStringList> kept;

        friend bool operator==(const Index&, const Index&) = default;

        static Result<Index> decode(const QByteArray& json);
        // Compact, "/" as "\/", absent fields left out, "kept" sorted and without repeats.
        QByteArray encode() const;
    };

    // A closed range of code points.
    struct Range {
        char32_t lower = 0;
        char32_t upper = 0;

        friend bool operator==(const Range&, const Range&) = default;
    };

    struct Negotiation {
        // None: every subset is taken.
        std::optional<QList<Range>> ranges;
        QString text;

        friend bool operator==(const Negotiation&, const Negotiation&) = default;
    };

    struct Download {
        Entry entry;
        // File name → bytes of the files the store does not hold yet.
        QMap<QString, QByteArray> newFiles;
    };

    using Settings = GoogleFontCacheSettings;

    // The body of an accepted answer.
    struct Fetched {
        QByteArray bytes;
    };

    explicit GoogleFontCache(Settings settings = Settings(), QObject* parent = nullptr);
    ~GoogleFontCache() override;

    // The one cache of the process, made on first use on the calling thread (the GUI thread).
    static GoogleFontCache& shared();

    // Root of the shared container, asked for each time; none when there is none.
    static std::optional<QString> containerURL();

    // A read lease on the store: 13 attempts 0.15 s apart, none when cancelled during a wait.
    // `sleep` is the wait (the continuous clock's sleep; tests count waits instead).
    using Sleep = std::function<QCoro::Task<Result<void>>(ContinuousClock::Duration, CancellationToken)>;
    static QCoro::Task<std::shared_ptr<GoogleFontReadLease>> waitForReadLease(CancellationToken token = {},
                                                                             Sleep sleep = {});

    // Reads the index; a missing, unreadable or undecodable file is the empty index.
    static Index readIndex(const QString& container);

    // --- Network.
    // The body of a 200 answer from one of the three service hosts (https only, redirects
    // checked alike). `background` refuses a metered network as a connection error.
    QCoro::Task<Result<Fetched>> fetch(QUrl url, bool background, CancellationToken token = {});

    // One request turned into an entry whose CSS names only offline files, with the files the
    // store lacks. Writes nothing.
    QCoro::Task<Result<Download>> download(QString request, GoogleFontFamily family,
                                           std::optional<QList<Range>> ranges, QString rangeText,
                                           std::optional<Entry> stored, QString container, bool background,
                                           CancellationToken token = {});

    // Writes the new files and the index under the exclusive lock, then runs `body` inside the
    // lock; any failure restores the old index and removes the files this commit created.
    QCoro::Task<Result<void>> commit(QMap<QString, QByteArray> newFiles, Index index,
                                     std::function<Result<void>()> body = {});
    template <typename T>
    QCoro::Task<Result<T>> commit(QMap<QString, QByteArray> newFiles, Index index, std::function<Result<T>()> body) {
        auto kept = std::make_shared<std::optional<T>>();
        // Named, not a temporary of the awaited call: the compiler mishandles those in coroutines.
        std::function<Result<void>()> keepingBody = [body, kept]() -> Result<void> {
            Result<T> value = body();
            if (!value) return failure(value.error());
            *kept = std::move(*value);
            return {};
        };
        Result<void> outcome = co_await commit(std::move(newFiles), std::move(index), std::move(keepingBody));
        if (!outcome) co_return failure(outcome.error());
        co_return std::move(**kept);
    }

    // --- Writers, run one after another on the task chain.
    // Stores a page with its fonts: the page's font block made complete and offline (reusing
    // intact offline CSS, downloading the rest), then the new files, the index and the page
    // written together under the exclusive lock. The only way pages are stored.
    QCoro::Task<Result<WidgetPage>> save(std::optional<QString> pageID, QString name, QString html,
                                         CancellationToken token = {});

    // Brings the fonts (key → family and the text they must show) into the store and lists
    // them as kept. One run at a time: a call during a run returns at once.
    using KeptFonts = QMap<QString, std::pair<GoogleFontFamily, QString>>;
    QCoro::Task<void> keepOffline(KeptFonts fonts, CancellationToken token = {});
    bool isKeeping() const { return keeping_; }

    // Queues one clean-up pass; when a reader holds the lock, a retry follows 0.5 s later.
    QCoro::Task<void> tidy();
    // One clean-up pass under the exclusive, non-blocking lock; false only when the lock is busy.
    bool removeUnusedFiles();
    // Starts the delayed retry of the clean-up unless one is pending.
    void scheduleRetry();
    bool isRetryPending() const { return retryCleanup_; }

    // A copy of a page stored outside the container, in "Drafts" with a font block made from
    // the index, or none (load the page as it is). Any thread; takes no lock.
    static std::optional<QString> preparePage(const QString& pagePath);

    // --- Utilities.
    static const QList<Range>& baseRanges();
    static const QMap<QString, QList<Range>>& languageRanges();
    static Negotiation subsetNegotiation(const QString& text, const QStringList& preferredLanguages);
    static std::optional<QList<Range>> unicodeRanges(const QString& fontFaceBlock);
    static std::optional<Range> parseUnicodeRange(const QString& item);
    static QString keepNeededFontFaces(const QString& css, const std::optional<QList<Range>>& needed);
    static QStringList fontFileNames(const QString& css);
    static bool isFontFile(const QByteArray& bytes);
    static bool isConnectionError(const Error& error);
    static void pruneFolder(const QString& folder);

    // The name of stored font bytes: SHA-256 hex + ".font".
    static QString fontFileName(const QByteArray& bytes);
    // Readable, a font, and named by its own bytes.
    static bool isIntactFile(const QString& container, const QString& name);
    // The intact ones among the names (they read and hash files: call off the GUI thread).
    static QSet<QString> intactFiles(const QString& container, const QStringList& names);

    // "Mozilla/5.0 (iPhone; …".
    static const QString& userAgent();

    // The fixed sentence of a network failure code ("hostNotFound", "timedOut", ...); the
    // codes are QNetworkReply's error names and the fetch's own "timedOut" and "metered".
    static Error networkError(int networkReplyError);

private:
    friend struct GoogleFontCacheTesting;

    // The task chain of the store's writers (saves, commits of kept fonts, clean-up passes);
    // internal: callers use those operations, never the chain itself.
    // Runs `work` after every piece queued before it; a failed piece never stops the next.
    // The piece runs to its end even when the caller stops waiting.
    template <typename T>
    QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> work) {
        SharedResult<T> outcome;
        std::function<QCoro::Task<void>()> piece = [work = std::move(work), outcome]() -> QCoro::Task<void> {
            outcome.fulfil(co_await work());
        };
        queue(std::move(piece));
        co_return co_await outcome.value();
    }
    void queue(std::function<QCoro::Task<void>()> piece);

    bool isAllowed(const QUrl& url) const;
    QCoro::Task<Result<WidgetPage>> savePage(std::optional<QString> pageID, QString name, QString html,
                                             CancellationToken token);
    QCoro::Task<bool> commitKept(QString container, QString key, Entry entry, QMap<QString, QByteArray> files);
    const QList<GoogleFontFamily>& families() const;
    QStringList preferredLanguages() const;

    Settings settings_;
    std::optional<SharedResult<bool>> tail_;
    QNetworkAccessManager* session_ = nullptr;
    bool keeping_ = false;
    bool retryCleanup_ = false;
};
