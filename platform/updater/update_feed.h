// The version feed on the product web site: one JSON object {"version": "1.4.2", "page":
// "https://…"} naming the newest version and the page it is downloaded from, and the numeric
// comparison of version texts.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

struct UpdateFeed {
    QString version;
    // Always http or https.
    QUrl page;

    friend bool operator==(const UpdateFeed&, const UpdateFeed&) = default;
};

// Reads a feed answer; fails with `unreadableFeed()` when it is not an object with a version of
// numeric parts and an http or https page.
Result<UpdateFeed> readUpdateFeed(const QByteArray& body);

// The numeric parts of a version text ("1.10.0" → 1, 10, 0); none when a part is not a number.
std::optional<QList<quint64>> versionParts(const QString& version);
// Compares part by part, missing parts counting as 0 ("1.2" == "1.2.0"); texts that are not
// versions compare as unordered.
std::partial_ordering compareVersions(const QString& left, const QString& right);

// Whether a page address may be opened: http or https with a host.
bool isDownloadPage(const QUrl& page);

Error unreadableFeed();
