// What a link handed to the main window asks for: a gallery link (the gallery, with the
// collection its first path part names), a file to import, or any other link, which is written
// to the refresh log and may forward to the target in its "url" query item. Scheme and host are
// compared on the link's own text, case and all. Only web targets and pictures inside the
// pictures folders are forwarded; any other target counts as none.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>

namespace deeplinks {

inline constexpr char scheme[] = "widgetzindle";
inline constexpr char galleryHost[] = "gallery";
inline constexpr char logPrefix[] = "opened from widget link ";

struct Gallery {
    // The first path part after the host, or the empty text.
    QString collection;
    friend bool operator==(const Gallery&, const Gallery&) = default;
};

struct ImportFile {
    QUrl url;
    friend bool operator==(const ImportFile&, const ImportFile&) = default;
};

struct Forward {
    // The target to open, none when the link carries no target that may be opened.
    std::optional<QUrl> target;
    // The refresh log line, written before anything opens.
    QString logLine;
    // The link's target was refused as unsafe (it is logged as a warning).
    std::optional<QString> refused;
    friend bool operator==(const Forward&, const Forward&) = default;
};

using Link = std::variant<Gallery, ImportFile, Forward>;

// The link's meaning; `pictureFolders` are the canonical folders a file target may lie in.
Link resolveLink(const QString& text, const QStringList& pictureFolders);

}  // namespace deeplinks
