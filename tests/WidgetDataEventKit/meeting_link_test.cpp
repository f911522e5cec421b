/*
 * Checks how links are found in free text and how one of them is chosen as the meeting link.
 * `findLinks` is tried first on its own: it returns links in text order, with scheme and host as
 * written. The detector tests then cover its host list, the rule that compares a host with that
 * list, and finally `link`, which goes through several texts and returns the first link whose
 * scheme and host both pass.
 */
#include "WidgetDataEventKit/link_finder.h"
#include "WidgetDataEventKit/meeting_link_detector.h"

#include <QSet>
#include <gtest/gtest.h>

namespace meeting_link_test {

namespace {

QStringList urls(const QString& text) {
    QStringList found;
    for (const FoundLink& link : findLinks(text)) found.append(link.url);
    return found;
}

TEST(MeetingLinkTest, TheFinderReturnsTheLinksOfATextInOrder) {
    struct Case {
        const char* text;
        QStringList links;
    };
    const Case cases[] = {
        {"", {}},
        {"no links here. Just words: really", {}},
        {"Join https://zoom.us/j/123?pwd=abc now", {"https://zoom.us/j/123?pwd=abc"}},
        {"See https://example.com/a. Then http://b.org/x, and HTTPS://Meet.Google.com/abc-defg-hij!",
         {"https://example.com/a", "http://b.org/x", "HTTPS://Meet.Google.com/abc-defg-hij"}},
        {"(https://zoom.us/j/1)", {"https://zoom.us/j/1"}},
        {"https://en.wikipedia.org/wiki/Foo_(bar)", {"https://en.wikipedia.org/wiki/Foo_(bar)"}},
        {"www.zoom.us/j/5 and www.example.com.", {"http://www.zoom.us/j/5", "http://www.example.com"}},
        {"bare host zoom.us/j/77; bare without path example.com", {"http://zoom.us/j/77"}},
        {"mail someone@zoom.us/x or mailto:me@zoom.us", {"mailto:me@zoom.us"}},
        {"<https://teams.microsoft.com/l/meetup-join/19%3a>", {"https://teams.microsoft.com/l/meetup-join/19%3a"}},
        {"\u201Chttps://whereby.com/room\u201D", {"https://whereby.com/room"}},
        {"line one\nhttps://a.example.com/x\r\nftp://files.example.com/y", {"https://a.example.com/x", "ftp://files.example.com/y"}},
        {"version 1.2/3 is not a host", {}},
        {"Join:https://zoom.us/j/9 (or meet.google.com/abc)", {"https://zoom.us/j/9", "http://meet.google.com/abc"}},
        {"a+b.example.com/x and x-https://zoom.us/j/1", {"x-https://zoom.us/j/1"}},
        {"map: münchen.example.de/plan, then 2x.example.com/y", {"http://münchen.example.de/plan", "http://2x.example.com/y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The texts are decoded as UTF-8 because some hold curly quotes or an umlaut, which
        // Latin-1 would garble.
        EXPECT_EQ(urls(QString::fromUtf8(c.text)), c.links);
    }
}

TEST(MeetingLinkTest, FoundLinksKeepTheirSchemeAndHostAsWritten) {
    const QList<FoundLink> links = findLinks(QStringLiteral("HTTPS://user:pw@Sub.Zoom.US:8443/j/1 www.Webex.com/meet"));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].scheme, "HTTPS");
    // User, password and port are not part of the host, so they cannot get in the way of the host
    // rule.
    EXPECT_EQ(links[0].host, "Sub.Zoom.US");
    EXPECT_EQ(links[1].scheme, "http");
    EXPECT_EQ(links[1].host, "www.Webex.com");
    // `value(0)` yields a default link for an empty list, where an index would be out of range.
    EXPECT_EQ(findLinks(QStringLiteral("https:///path")).value(0).host, "");
}

TEST(MeetingLinkTest, TheDefaultHostsAreTheEightJoinDomains) {
    const QStringList hosts = MeetingLinkDetector::defaultHosts();
    EXPECT_EQ(hosts.size(), 8);
    for (const QString& host : hosts) {
        EXPECT_EQ(host, host.toLower());
        // Entries have to be bare host names: a dot, path or port in the entry would keep it from
        // equalling a link's host.
        EXPECT_FALSE(host.startsWith(QLatin1Char('.')) || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char(':')));
    }
    // The set drops duplicates, so eight here means eight different hosts.
    EXPECT_EQ(QSet<QString>(hosts.begin(), hosts.end()).size(), 8);
}

// A host matches if it equals an entry or ends with a dot and the entry, ignoring case.
// `us02web.zoom.us` ends with `.zoom.us`; `notzoom.us` lacks the dot, and `zoom.us.evil.com` has
// the entry in the wrong place. The parent `google.com` does not match through `meet.google.com`.
TEST(MeetingLinkTest, TheHostRuleTakesEqualHostsAndSubdomains) {
    const MeetingLinkDetector detector(MeetingLinkDetector::defaultHosts());
    struct Case {
        const char* host;
        bool matches;
    };
    const Case cases[] = {
        {"zoom.us", true},          {"us02web.zoom.us", true}, {"a.b.zoom.us", true},  {"ZOOM.US", true},
        {"notzoom.us", false},      {"zoom.us.evil.com", false}, {"meet.google.com", true}, {"google.com", false},
        {"teams.live.com", true},   {"teams.microsoft.com", true}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(detector.matchesHost(QString::fromUtf8(c.host)), c.matches);
    }
    EXPECT_TRUE(detector.matches(QStringLiteral("mailto://x.zoom.us/j")));  // the scheme is not looked at
    // Without `//` the address has no host part, so there is nothing to compare.
    EXPECT_FALSE(detector.matches(QStringLiteral("mailto:me@zoom.us")));
    // Hosts given in any case match as lower-case ones.
    EXPECT_EQ(MeetingLinkDetector({QStringLiteral("Zoom.US")}), MeetingLinkDetector({QStringLiteral("zoom.us")}));
    EXPECT_TRUE(MeetingLinkDetector({QStringLiteral("MEET.Google.com")}).matchesHost(QStringLiteral("meet.google.com")));
}

TEST(MeetingLinkTest, TheFirstMeetingLinkOfTheTextsInOrderWins) {
    const MeetingLinkDetector detector(MeetingLinkDetector::defaultHosts());
    using Texts = QList<std::optional<QString>>;
    struct Case {
        const char* name;
        Texts texts;
        std::optional<QString> link;
    };
    const Case cases[] = {
        {"url field wins", Texts{QStringLiteral("https://zoom.us/j/1"), std::nullopt, QStringLiteral("https://meet.google.com/x")},
         QStringLiteral("https://zoom.us/j/1")},
        {"first in a text", Texts{std::nullopt, QStringLiteral("https://meet.google.com/a https://zoom.us/j/2"), std::nullopt},
         QStringLiteral("https://meet.google.com/a")},
        {"upper-case host kept", Texts{QStringLiteral("https://ZOOM.US/j/3")}, QStringLiteral("https://ZOOM.US/j/3")},
        // The scheme is tested as written.
        {"upper-case scheme", Texts{QStringLiteral("HTTPS://zoom.us/j/3")}, std::nullopt},
        {"other hosts skipped", Texts{QStringLiteral("https://example.com/zoom.us"), QStringLiteral("https://x.zoom.us/j/4")},
         QStringLiteral("https://x.zoom.us/j/4")},
        {"other schemes skipped", Texts{QStringLiteral("ftp://zoom.us/j/5 then https://zoom.us/j/6")},
         QStringLiteral("https://zoom.us/j/6")},
        {"suffix without dot", Texts{QStringLiteral("https://notzoom.us/j/7")}, std::nullopt},
        {"written without scheme", Texts{std::nullopt, std::nullopt, QStringLiteral("Dial in: zoom.us/j/8.")},
         QStringLiteral("http://zoom.us/j/8")},
        {"nothing", Texts{std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {"empty texts", Texts{QString(), QString()}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Missing and empty texts are skipped alike; if no text has a meeting link, the result is
        // no value, not an empty string.
        EXPECT_EQ(detector.link(c.texts), c.link);
    }
}

}  // namespace

}  // namespace meeting_link_test
