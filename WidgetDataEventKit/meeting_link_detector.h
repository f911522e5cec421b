// Finds the video-call link of an event: the first web link in its texts whose host belongs to
// a known meeting service.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct MeetingLinkDetector {
    // Lower case, in the order given.
    QStringList hosts;

    MeetingLinkDetector() = default;
    explicit MeetingLinkDetector(const QStringList& hostNames);

    // The join-link domains of Zoom, Google Meet, Microsoft Teams (work and personal),
    // Webex, FaceTime, Whereby and Around.
    static QStringList defaultHosts();

    // The first link of the texts, in order, whose scheme begins with "http" and whose host is
    // a meeting host; absent texts are skipped. The link's absolute text.
    std::optional<QString> link(const QList<std::optional<QString>>& texts) const;
    // The host equals one of `hosts` or ends with "." and one of them, compared in lower case.
    bool matchesHost(const QString& host) const;
    // Whether the host of the URL text is a meeting host; the scheme is not looked at.
    bool matches(const QString& url) const;

    friend bool operator==(const MeetingLinkDetector&, const MeetingLinkDetector&) = default;
};
