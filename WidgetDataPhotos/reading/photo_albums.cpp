// Albums by title: the user's albums (folders) by folded title, the smart albums by their
// English titles, and the sentence for a title that finds none.
#include "WidgetDataPhotos/reading/photo_kit_reader.h"

#include "platform/foundation/text.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

Result<PhotoKitReader::AlbumsFound> PhotoKitReader::albumsTitled(const QString& title) const {
    const Result<QList<PhotoAlbum>> all = photoLibrary().albums();
    if (!all) return failure(all.error());
    const QString wanted = foldText(title);
    AlbumsFound found;
    QList<QString> folded;
    for (const PhotoAlbum& album : *all) {
        folded.append(foldText(album.title));
        if (!album.title.isEmpty()) found.titles.append(album.title);
    }
    for (qsizetype i = 0; i < all->size(); ++i)
        if (folded[i] == wanted) found.albums.append(all->at(i));
    // An exact match anywhere hides every partial one.
    if (found.albums.isEmpty())
        for (qsizetype i = 0; i < all->size(); ++i)
            if (folded[i].contains(wanted)) found.albums.append(all->at(i));
    return found;
}

std::optional<PhotoSmartAlbum> PhotoKitReader::smartAlbumTitled(const QString& title) {
    const QString wanted = foldText(title);
    // Every smart album this library keeps is one of the query's kinds; a kind outside them
    // would be passed over here.
    for (const PhotoSmartAlbumEntry& album : PhotoLibrary::smartAlbums())
        if (foldText(album.title) == wanted) return album.kind;
    return std::nullopt;
}

QString PhotoKitReader::noAlbumMessage(const QString& title, const QStringList& titles, int limit,
                                       const QString& locale) {
    QStringList distinct;
    for (const QString& candidate : titles)
        if (!distinct.contains(candidate)) distinct.append(candidate);
    if (distinct.isEmpty())
        return QStringLiteral("No album is called \u201C%1\u201D, and the app can't see any albums.").arg(title);
    // The C locale's collation compares code units and has no numeric mode.
    QLocale collation(locale);
    if (collation.language() == QLocale::C) collation = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(collation);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(distinct.begin(), distinct.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    const qsizetype shown = std::min<qsizetype>(std::max(limit, 0), distinct.size());
    QString sentence = QStringLiteral("No album is called \u201C%1\u201D. The albums are: ").arg(title) +
                       distinct.mid(0, shown).join(QStringLiteral(", "));
    if (distinct.size() > shown) sentence += QStringLiteral(", and %1 more").arg(distinct.size() - shown);
    return sentence + QLatin1Char('.');
}
