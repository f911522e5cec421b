/*
 * Keeps a set of host names and picks out of an event's texts the first http or https link that
 * leads to one of them. Links found by findLinks bring their host along, while a lone URL text has
 * its host read by QUrl; both paths end in the same host test.
 */
#include "WidgetDataEventKit/meeting_link_detector.h"

#include "WidgetDataEventKit/link_finder.h"

#include <QUrl>

MeetingLinkDetector::MeetingLinkDetector(const QStringList& hostNames) {
    hosts.reserve(hostNames.size());
    // matchesHost lowers only the host it is given, so the stored names must be lower case
    // already.
    for (const QString& host : hostNames) hosts.append(host.toLower());
}

QStringList MeetingLinkDetector::defaultHosts() {
    return {
        QStringLiteral("zoom.us"),
        QStringLiteral("meet.google.com"),
        QStringLiteral("teams.microsoft.com"),
        QStringLiteral("teams.live.com"),
        QStringLiteral("webex.com"),
        QStringLiteral("facetime.apple.com"),
        QStringLiteral("whereby.com"),
        QStringLiteral("around.co"),
    };
}

bool MeetingLinkDetector::matchesHost(const QString& host) const {
    if (host.isEmpty()) return false;
    const QString lower = host.toLower();
    for (const QString& meetingHost : hosts) {
        // The dot keeps the match on a label boundary: "us02web.zoom.us" matches "zoom.us",
        // "notzoom.us" doesn't.
        if (lower == meetingHost || lower.endsWith(QLatin1Char('.') + meetingHost)) return true;
    }
    return false;
}

bool MeetingLinkDetector::matches(const QString& url) const {
    // QUrl finds no host in a text without a scheme, such as "zoom.us/j/1", so that gives false.
    return matchesHost(QUrl(url).host());
}

std::optional<QString> MeetingLinkDetector::link(const QList<std::optional<QString>>& texts) const {
    for (const std::optional<QString>& text : texts) {
        if (!text) continue;
        for (const FoundLink& found : findLinks(*text)) {
            if (!found.scheme.startsWith(QLatin1String("http"))) continue;
            if (found.host.isEmpty()) continue;
            if (matchesHost(found.host)) return found.url;
        }
    }
    return std::nullopt;
}
