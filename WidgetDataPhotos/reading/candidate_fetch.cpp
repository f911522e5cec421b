// One photo list against the library: its problems, the album or smart album it names, the
// date windows, the fetches in the chosen order, the tests in code and the picking.
#include "WidgetDataPhotos/reading/photo_kit_reader.h"

#include "WidgetDataPhotos/query/date_predicates.h"
#include "platform/photolibrary/library/photo_library.h"

#include <algorithm>

namespace {

// A problem travels as a successful result with no assets, not as an Error, so one badly worded
// list does not fail the whole read.
PhotoKitReader::ListResult problemResult(const QString& problem) {
    PhotoKitReader::ListResult result;
    result.problem = problem;
    return result;
}

bool librarySmartAlbum(PhotoSmartAlbum kind) {
    const QList<PhotoSmartAlbumEntry> albums = PhotoLibrary::smartAlbums();
    return std::any_of(albums.cbegin(), albums.cend(), [kind](const PhotoSmartAlbumEntry& album) { return album.kind == kind; });
}

}  // namespace

// With one untouched result entries_ stays unset, and a position is directly an index into that
// result.
PhotoKitReader::Candidates::Candidates(PhotoFetchResult result) { results_.append(std::move(result)); }

// Each entry names a result by its index in the list, so results must arrive in the order they had
// when the entries were made.
PhotoKitReader::Candidates::Candidates(QList<PhotoFetchResult> results, QList<Entry> entries)
    : results_(std::move(results)), entries_(std::move(entries)) {}

// The entries, when present, decide the count even if they are empty; only without them does the
// first result's own count apply.
qint64 PhotoKitReader::Candidates::count() const {
    if (entries_) return entries_->size();
    return results_.isEmpty() ? 0 : results_.first().count();
}

std::optional<Instant> PhotoKitReader::Candidates::creationDate(qint64 position) const {
    if (position < 0 || position >= count()) return std::nullopt;
    if (entries_) return entries_->at(position).date;
    // The result's count and its id list are separate sizes, so a position within the count may
    // still lie past the ids; it then has no date.
    if (position >= results_.first().ids().size()) return std::nullopt;
    return results_.first().creationDate(position);
}

std::optional<PhotoAsset> PhotoKitReader::Candidates::asset(qint64 position) const {
    if (position < 0 || position >= count()) return std::nullopt;
    if (entries_) {
        // A merged position leads through its entry to the record: entry {1, 0, date} is the first
        // picture of the second result.
        const Entry& entry = entries_->at(position);
        return results_.at(entry.result).asset(entry.index);
    }
    return results_.first().asset(position);
}

// Screenshots are left out only when neither the caller nor the configuration allows them;
// readList allows them when the screenshots album itself is asked for.
PhotoFetchOptions PhotoKitReader::fetchOptions(PhotoDateWindows windows, bool ascending, bool screenshotsAllowed) const {
    PhotoFetchOptions options;
    options.dateWindows = std::move(windows);
    options.excludesScreenshots = !screenshotsAllowed && !configuration.includesScreenshots;
    options.ascending = ascending;
    return options;
}

// Fetches a single picture in ascending order and takes the year of its date. An empty library is
// a success holding no year, which callers must keep apart from a failure.
Result<std::optional<int>> PhotoKitReader::oldestPhotoYear(const WidgetCalendar& calendar) const {
    PhotoFetchOptions options = fetchOptions({}, true, false);
    options.limit = 1;
    const Result<PhotoFetchResult> oldest = photoLibrary().fetch(options);
    if (!oldest) return failure(oldest.error());
    if (oldest->ids().isEmpty()) return std::optional<int>();
    return calendar.components(oldest->creationDate(0)).year;
}

// Joins the results into one list of entries, dropping pictures that fail the test and those
// already taken from an earlier result. The limit mostExamined counts pictures looked at, not
// kept, and is shared by all results, so a long first album can use it up before the later ones
// are reached.
PhotoKitReader::Candidates PhotoKitReader::mergeCandidates(QList<PhotoFetchResult> results,
                                                           const std::optional<AssetTest>& test, bool ascending) {
    QList<Candidates::Entry> entries;
    QSet<QString> seen;
    const bool several = results.size() > 1;
    qint64 examined = 0;
    for (qsizetype r = 0; r < results.size() && examined < mostExamined; ++r) {
        const PhotoFetchResult& result = results[r];
        const qsizetype count = result.ids().size();
        for (qsizetype i = 0; i < count && examined < mostExamined;) {
            // With a chunk of 100, a result of 250 is walked as 0 to 100, 100 to 200 and 200 to
            // 250. If only 30 more may be examined, end is i + 30 and both loops then stop.
            const qsizetype end = std::min<qint64>({i + mergeChunk, count, i + (mostExamined - examined)});
            for (qsizetype j = i; j < end; ++j) {
                std::optional<Instant> date = result.creationDate(j);
                if (test) {
                    const std::optional<PhotoAsset> asset = result.asset(j);
                    if (!asset || !(*test)(*asset)) continue;
                    date = asset->creationDate;
                }
                // Two albums can hold the same picture, and the first one seen keeps its place. A
                // single result skips this check and the sorting below, keeping the order of its
                // fetch.
                if (several) {
                    const QString& id = result.ids().at(j);
                    if (seen.contains(id)) continue;
                    seen.insert(id);
                }
                entries.append({r, j, date});
            }
            examined += end - i;
            i = end;
        }
    }
    if (several) {
        // Undated pictures count as the distant past.
        const auto key = [](const Candidates::Entry& entry) {
            return entry.date ? entry.date->secondsSince1970 : -std::numeric_limits<double>::infinity();
        };
        // Undated pictures thus come first in ascending order and last in descending order. The
        // sort is stable, so pictures with equal dates stay in the order of their albums.
        std::stable_sort(entries.begin(), entries.end(), [&](const Candidates::Entry& a, const Candidates::Entry& b) {
            return ascending ? key(a) < key(b) : key(a) > key(b);
        });
    }
    return Candidates(std::move(results), std::move(entries));
}

// Failures leave by two ways: a fault of the query becomes a problem in the result, a fault of the
// library becomes a failure that the caller must pass on.
Result<PhotoKitReader::ListResult> PhotoKitReader::readList(const PhotoQuery& query, const QString& listName,
                                                            const WidgetDataContext& context, Instant anchor,
                                                            std::optional<qint64> countOverride) const {
    if (!query.problems.isEmpty()) return problemResult(query.problems.first());

    // A title that names no album of the user's may name a smart album.
    if (query.album) {
        const Result<AlbumsFound> found = albumsTitled(*query.album);
        if (!found) return failure(found.error());
        if (found->albums.isEmpty()) {
            if (const std::optional<PhotoSmartAlbum> smart = smartAlbumTitled(*query.album)) {
                PhotoQuery asSmartAlbum = query;
                // Clearing the title ends the recursion after one step, since the second call no
                // longer enters this branch. If no smart album matches either, the code goes on to
                // the album branch below, which words the problem.
                asSmartAlbum.album.reset();
                asSmartAlbum.smartAlbum = *smart;
                return readList(asSmartAlbum, listName, context, anchor, countOverride);
            }
        }
    }

    if ((query.minRating || query.keyword || query.caption) && !configuration.readsExtendedMetadata)
        return problemResult(QString::fromUtf8(gateProblem));

    // The callback can only answer with a year or nothing, so a library failure is put aside here
    // and looked at after datePredicates returns.
    std::optional<Error> libraryError;
    const OldestPhotoYear oldestYear = [&]() -> std::optional<int> {
        Result<std::optional<int>> year = oldestPhotoYear(context.calendar);
        if (!year) {
            libraryError = year.error();
            return std::nullopt;
        }
        return *year;
    };
    const std::optional<PhotoDateWindows> windows =
        datePredicates(query, context, configuration.onThisDayYears, oldestYear);
    // This check must come before the one on windows: to datePredicates a failed read looks like a
    // library without pictures, and the error would pass for an empty list.
    if (libraryError) return failure(*libraryError);
    // No windows means an empty list without a problem text, and nothing is fetched.
    if (!windows) return ListResult();

    const bool ascending = query.order == PhotoQuery::Order::oldest;

    QList<PhotoFetchOptions> fetches;
    bool fromFavourites = false;
    // The source is chosen by precedence: ids, then album, then smart album or favourites, then
    // the whole library. The ids and album branches do not go through fetchOptions, so
    // configuration.includesScreenshots plays no part in them.
    if (query.ids) {
        PhotoFetchOptions options;
        options.source = PhotoFetchOptions::Ids{*query.ids};
        options.dateWindows = *windows;
        options.ascending = ascending;
        fetches.append(options);
    } else if (query.album) {
        const Result<AlbumsFound> found = albumsTitled(*query.album);
        if (!found) return failure(found.error());
        if (found->albums.isEmpty())
            return problemResult(noAlbumMessage(*query.album, found->titles, albumTitlesShown, context.locale));
        // Several albums may match one title. Each gets its own fetch, and mergeCandidates later
        // joins them and removes the duplicates.
        for (const PhotoAlbum& album : found->albums) {
            PhotoFetchOptions options;
            options.source = PhotoFetchOptions::Album{album.id};
            options.dateWindows = *windows;
            options.ascending = ascending;
            fetches.append(options);
        }
    } else if (query.smartAlbum || query.favorite == true) {
        const PhotoSmartAlbum kind = query.smartAlbum.value_or(PhotoSmartAlbum::favorites);
        // An album kind the library does not list gives an empty list, not a problem.
        if (!librarySmartAlbum(kind)) return ListResult();
        PhotoFetchOptions options = fetchOptions(*windows, ascending, kind == PhotoSmartAlbum::screenshots);
        options.source = PhotoFetchOptions::SmartAlbum{kind};
        fetches.append(options);
        // Tells assetFilter that the fetch itself has already settled the favourite condition.
        fromFavourites = kind == PhotoSmartAlbum::favorites;
    } else {
        fetches.append(fetchOptions(*windows, ascending, false));
    }

    QList<PhotoFetchResult> results;
    for (const PhotoFetchOptions& options : fetches) {
        Result<PhotoFetchResult> fetched = photoLibrary().fetch(options);
        if (!fetched) return failure(fetched.error());
        results.append(std::move(*fetched));
    }

    const std::optional<AssetTest> test = assetFilter(query, fromFavourites, context);
    // Only a lone result without tests can be used directly; otherwise positions must be worked
    // out by mergeCandidates. Moving from results is fine in either branch because it is not used
    // again.
    const Candidates candidates = results.size() == 1 && !test ? Candidates(std::move(results.first()))
                                                              : mergeCandidates(std::move(results), test, ascending);
    const PhotoPicking::Pick pick = PhotoPicking::pick(candidates, query, listName, context, anchor, countOverride);
    ListResult result;
    // The pick's order is kept. A position whose record can't be had is skipped, so there may be
    // fewer assets than positions.
    for (qint64 position : pick.positions)
        if (std::optional<PhotoAsset> asset = candidates.asset(position)) result.assets.append(std::move(*asset));
    // Counts all candidates the pick chose from, not the pictures it returned.
    result.matched = candidates.count();
    result.start = pick.start;
    return result;
}
