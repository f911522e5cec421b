// The application-group container shared with the desktop widget host, and the atomic file
// writes every store in it uses (folders 0700, files 0600). The root can be replaced for tests
// and can report itself unavailable.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace SharedContainer {

inline constexpr auto groupIdentifier = "group.com.pellavin.widget-ios";

// The root folder, created on first use; the "unavailable" error when it cannot be had.
Result<QString> root();
// The root as a file URL prefix ("file:///…/", percent-encoded, ending in "/"); none without a
// container. Container file URLs everywhere are built from and matched against this one text.
std::optional<QString> fileURLPrefix();
// A folder below the root ("Pages", "Renders/abc"), created with its parents.
Result<QString> folder(const QString& relativePath);

// Test hooks: a root of the test's own, or no container at all.
void setRootForTesting(const QString& path);
void setUnavailableForTesting();
void resetForTesting();

}  // namespace SharedContainer

namespace FileErrors {
// The project's fixed file errors.
Error noContainer();                   // code "noContainer"
Error fileNoSuchFile(const QString& path);   // code "fileNoSuchFile"
Error fileWriteUnknown(const QString& path); // code "fileWriteUnknown"
Error fileReadUnknown(const QString& path);  // code "fileReadUnknown"
}  // namespace FileErrors

// Writes the bytes to the path atomically (temporary file, then rename), creating missing
// folders with mode 0700 and leaving the file with mode 0600.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);
// Creates the folder and its missing parents with mode 0700.
Result<void> makeFolder(const QString& path);
// The whole file, or fileNoSuchFile / fileReadUnknown.
Result<QByteArray> readFile(const QString& path);
// A free name beside the file for a copy of it that could not be read, keeping its suffix:
// "<name>.unreadable-<UTC time>[-n].<suffix>" ("days.json" → "days.unreadable-….json").
QString unreadableAsidePath(const QString& path);
// Keeps an unreadable file under such a name by a hard link, so that the file itself stays
// until its replacement is written atomically. The aside's path, or fileWriteUnknown.
Result<QString> linkUnreadableAside(const QString& path);
// Removes a file, a link (never what it points to) or a folder with everything in it, without
// following links inside it.
void removeWithoutFollowingLinks(const QString& path);
