// One font request brought offline: the CSS, then the missing files (six at a time), then the
// licence, reusing the stored entry or single stored files wherever they are intact.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/child_tasks.h"
#include "platform/foundation/hashes.h"
#include "widget/fonts/google_font_failure.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace {

using FontFile = std::pair<QString, QByteArray>;

QString invalidDownloadSource() { return QStringLiteral("Invalid font source."); }

// The finishing order of the font-file children, and the wake of the body waiting for one.
struct Arrivals {
    // Indexes of children that have finished and that the body hasn't taken yet, oldest first.
    QList<qsizetype> order;
    std::optional<SharedResult<bool>> wake;
};

// Starts the fetch of one address and makes the child report its own index when the fetch ends,
// whether it brought bytes or an error. A failure has to be reported too, or the body would keep
// waiting for a child that is already done.
void startFontFileChild(GoogleFontCache* cache, ChildTasks<FontFile>& children, std::shared_ptr<Arrivals> arrivals,
                        QString address, bool background) {
    // Read before the start, so it is the number under which children.result() later finds this
    // child. It is also the address's place in the missing list, because children start in that
    // order.
    const qsizetype index = children.size();
    children.start([cache, address, background, arrivals, index](CancellationToken token) -> QCoro::Task<Result<FontFile>> {
        Result<GoogleFontCache::Fetched> fetched = co_await cache->fetch(QUrl(address), background, token);
        // The index goes in before the wake, so a body resumed by the wake finds something to
        // take. The result itself comes a little later, which is why the body still awaits
        // children.result().
        arrivals->order.append(index);
        if (arrivals->wake) arrivals->wake->fulfil(true);
        if (!fetched) co_return failure(fetched.error());
        co_return FontFile{address, std::move(fetched->bytes)};
    });
}

}  // namespace

// Writes nothing to disk: the result holds the index entry and the bytes of newly fetched files,
// keyed by file name, in the form commit() takes its files. Files reused from the store are named
// in the entry but are not among those bytes.
QCoro::Task<Result<GoogleFontCache::Download>> GoogleFontCache::download(
    QString request, GoogleFontFamily family, std::optional<QList<Range>> ranges, QString rangeText,
    std::optional<Entry> stored, QString container, bool background, CancellationToken token) {
    const QUrl requestURL(request, QUrl::StrictMode);
    if (request.isEmpty() || !requestURL.isValid()) co_return googleFontFailure(invalidDownloadSource());
    Result<Fetched> answer = co_await fetch(requestURL, background, token);
    if (!answer) co_return failure(answer.error());

    const QString received = QString::fromUtf8(answer->bytes);
    QString (*const textDigest)(const QString&) = &sha256Hex;
    // The digest covers the CSS as received, before unneeded faces are dropped. What was dropped
    // depends on the ranges, and those are covered by the negotiation digest below.
    const QString sourceDigest = co_await QtConcurrent::run(textDigest, received);
    const QString css = keepNeededFontFaces(received, ranges);
    // Ties a stored entry to the user agent and the ranges it was made for, so a change in either
    // one prevents reuse of the whole entry.
    const QString negotiation = sha256Hex(userAgent() + rangeText);

    // An entry stored without a digest or negotiation never matches here, since an empty optional
    // is unequal to a text.
    if (stored && stored->sourceDigest == sourceDigest && stored->negotiation == negotiation) {
        // Set sizes are compared because the stored list may repeat a name: for a, b, a the set
        // holds two, and two intact files are enough. The early return also skips the licence
        // fetch, as the stored entry already has its licences.
        const QSet<QString> intact = co_await QtConcurrent::run(&GoogleFontCache::intactFiles, container, stored->files);
        if (intact.size() == QSet<QString>(stored->files.begin(), stored->files.end()).size())
            co_return Download{*stored, {}};
    }

    // The authority is escaped so that its dots match only dots. Group 1 is the bare address
    // between the parentheses, and its offsets are used again when the CSS is rewritten.
    const QRegularExpression fontAddress(QStringLiteral("url\\((https://") +
                                         QRegularExpression::escape(QUrl(settings_.service.fontFileAddress).authority()) +
                                         QStringLiteral("/[^)]+)\\)"));
    QList<QRegularExpressionMatch> matches;
    for (auto it = fontAddress.globalMatch(css); it.hasNext();) matches.append(it.next());
    if (matches.isEmpty())
        co_return googleFontFailure(QStringLiteral("Google Fonts returned no font faces for ") + family.family +
                                    QStringLiteral("."));
    // Several faces may name the same file; each address is kept once, in order of first
    // appearance, and so is fetched once.
    QStringList addresses;
    for (const QRegularExpressionMatch& match : matches)
        if (!addresses.contains(match.captured(1))) addresses.append(match.captured(1));
    // Every address is checked before the first file is fetched, so one malformed address costs no
    // font downloads.
    for (const QString& address : addresses)
        if (!QUrl(address, QUrl::StrictMode).isValid()) co_return googleFontFailure(invalidDownloadSource());

    // Maps each address to the name of its local file. It is filled first from intact stored
    // files, then from the downloads.
    QMap<QString, QString> prepared;
    if (stored && stored->sources && !stored->sources->isEmpty()) {
        QStringList candidates;
        for (const QString& address : addresses)
            if (stored->sources->contains(address)) candidates.append(stored->sources->value(address));
        const QSet<QString> intact = co_await QtConcurrent::run(&GoogleFontCache::intactFiles, container, candidates);
        for (const QString& address : addresses) {
            const QString name = stored->sources->value(address);
            if (intact.contains(name)) prepared.insert(address, name);
        }
    }
    QStringList missing;
    for (const QString& address : addresses)
        if (!prepared.contains(address)) missing.append(address);

    // Children report in the order they finish; the body takes each result as it comes and
    // starts the next child then, so at most six fetches are under way.
    const auto arrivals = std::make_shared<Arrivals>();
    QMap<QString, QByteArray> newFiles;
    {
        ChildTasks<FontFile> children(token);
        // With eight files missing and a limit of six, children 0 to 5 start here, the first two
        // good results start 6 and 7, and the later ones start nothing. With none missing, both
        // loops are skipped.
        const qsizetype firstBatch = std::min<qsizetype>(GoogleFontsLimits::parallelFontFiles, missing.size());
        for (qsizetype i = 0; i < firstBatch; ++i) startFontFileChild(this, children, arrivals, missing.at(i), background);
        std::optional<Error> failed;
        for (qsizetype taken = 0; taken < missing.size() && !failed; ++taken) {
            // Each wait gets a fresh result to be woken by. Nothing suspends between finding the
            // list empty and setting the wake.
            while (arrivals->order.isEmpty()) {
                arrivals->wake = SharedResult<bool>();
                co_await arrivals->wake->value();
            }
            Result<FontFile> file = co_await children.result(arrivals->order.takeFirst());
            if (!file) {
                failed = file.error();
            } else if (!isFontFile(file->second)) {
                failed = GoogleFontFailure{QStringLiteral("Google Fonts returned an invalid font file.")}.error();
            } else {
                // The name is computed from the bytes, so two addresses that deliver the same
                // bytes share one file.
                const QString name = co_await QtConcurrent::run(&GoogleFontCache::fontFileName, file->second);
                newFiles.insert(name, file->second);
                prepared.insert(file->first, name);
                if (children.size() < missing.size())
                    startFontFileChild(this, children, arrivals, missing.at(children.size()), background);
            }
        }
        // The first failure stops the rest, but the children are still awaited to the end, so that
        // none is running with this cache when the download returns.
        if (failed) {
            children.cancelAll();
            for (qsizetype i = 0; i < children.size(); ++i) co_await children.result(i);
            co_return failure(*failed);
        }
    }

    QString rewritten = css;
    QMap<QString, QString> sources;
    // Goes from the last match to the first, because a replacement changes the length of the text
    // after it. Earlier offsets, which were taken from the unchanged CSS, stay right.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        const QString address = it->captured(1);
        if (!prepared.contains(address)) continue;
        const QString name = prepared.value(address);
        // Stored with the entry, so that a later download whose CSS has changed can still reuse
        // single files by address.
        sources.insert(address, name);
        rewritten.replace(it->capturedStart(1), it->capturedLength(1), QStringLiteral("../Fonts/") + name);
    }

    const QUrl licenseURL(family.licenseURL, QUrl::StrictMode);
    if (family.licenseURL.isEmpty() || !licenseURL.isValid())
        co_return googleFontFailure(QStringLiteral("The license for ") + family.family +
                                    QStringLiteral(" isn't in the catalog yet. Refresh the font catalog before saving."));
    Result<Fetched> licenseBytes = co_await fetch(licenseURL, background, token);
    if (!licenseBytes) co_return failure(licenseBytes.error());
    const QString fetchedLicense = QString::fromUtf8(licenseBytes->bytes);
    const QString license =
        family.licenseNotice ? *family.licenseNotice + QStringLiteral("\n\n") + fetchedLicense : fetchedLicense;

    Entry entry;
    entry.css = rewritten;
    // The names are read back from the rewritten CSS, with the same function the clean-up pass
    // uses on saved pages.
    entry.files = fontFileNames(rewritten);
    if (entry.files.isEmpty()) co_return googleFontFailure(QStringLiteral("No offline font files were prepared."));
    entry.licenses.insert(family.family, license);
    entry.negotiation = negotiation;
    entry.sourceDigest = sourceDigest;
    entry.sources = sources;
    co_return Download{entry, newFiles};
}
