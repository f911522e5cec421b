// What a link asks for: gallery links by their raw scheme and host, file links, forwarding links
// with their first "url" item, and the targets that are refused.
#include "widget/app/main/deep_links.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace deeplinks;

// Feeds link strings to resolveLink and checks which alternative of the Link variant comes back,
// and with which fields. The first test runs a table of links with no allowed folders, so its
// results depend on the text of the link alone. The second creates real files and passes one
// folder, because whether a local file may be forwarded depends on where it lies on disk.
TEST(DeepLinks, EachLinkMeansWhatItsFormSays) {
    struct Case {
        const char* link;
        Link meaning;
    };
    // Builds the expected Forward. A null target leaves the target unset, and refused stays empty
    // unless the case names the address that was turned down.
    const auto forward = [](const char* target, const char* line, std::optional<QString> refused = std::nullopt) {
        Forward f;
        if (target) f.target = QUrl(QString::fromUtf8(target));
        f.logLine = QString::fromUtf8(line);
        f.refused = std::move(refused);
        return Link(f);
    };
    const Case cases[] = {
        {"widgetzindle://gallery", Gallery{QString()}},
        {"widgetzindle://gallery/", Gallery{QString()}},
        {"widgetzindle://gallery/travel", Gallery{QStringLiteral("travel")}},
        {"widgetzindle://gallery/travel/more", Gallery{QStringLiteral("travel")}},
        // Case differs: not a gallery link, only logged.
        {"WidgetZindle://gallery/travel", forward(nullptr, "opened from widget link WidgetZindle://gallery/travel")},
        {"widgetzindle://Gallery/travel", forward(nullptr, "opened from widget link widgetzindle://Gallery/travel")},
        {"file:///tmp/morning.json", ImportFile{QUrl(QStringLiteral("file:///tmp/morning.json"))}},
        {"widgetzindle://open?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1",
         forward("https://example.com/a?b=1", "opened from widget link https://example.com/a?b=1")},
        // Any host forwards the same way; the first "url" item counts.
        {"widgetzindle://elsewhere?x=1&url=http%3A%2F%2Fone.example&url=http%3A%2F%2Ftwo.example",
         forward("http://one.example", "opened from widget link http://one.example")},
        {"widgetzindle://open?url=", forward(nullptr, "opened from widget link widgetzindle://open?url=")},
        {"widgetzindle://open?url", forward(nullptr, "opened from widget link widgetzindle://open?url")},
        {"widgetzindle://settings", forward(nullptr, "opened from widget link widgetzindle://settings")},
        {"widgetzindle://open?url=not%20a%20url", forward(nullptr, "opened from widget link widgetzindle://open?url=not%20a%20url")},
        // Targets other than the web's are refused.
        {"widgetzindle://open?url=shortcuts%3A%2F%2Frun-shortcut%3Fname%3DLights",
         forward(nullptr, "opened from widget link widgetzindle://open?url=shortcuts%3A%2F%2Frun-shortcut%3Fname%3DLights",
                 QStringLiteral("shortcuts://run-shortcut?name=Lights"))},
        {"widgetzindle://open?url=file%3A%2F%2F%2Fetc%2Fpasswd",
         forward(nullptr, "opened from widget link widgetzindle://open?url=file%3A%2F%2F%2Fetc%2Fpasswd",
                 QStringLiteral("file:///etc/passwd"))},
    };
    for (const Case& c : cases) {
        // Adds the link to a failure message, since the one check below serves the whole table.
        SCOPED_TRACE(c.link);
        EXPECT_EQ(resolveLink(QString::fromUtf8(c.link), {}), c.meaning);
    }
}

TEST(DeepLinks, APictureInsideThePicturesFoldersIsForwarded) {
    QTemporaryDir pictures;
    QTemporaryDir elsewhere;
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(pictures.filePath(QStringLiteral("cat.png"))).open(QIODevice::WriteOnly);
    QFile(elsewhere.filePath(QStringLiteral("cat.png"))).open(QIODevice::WriteOnly);
    // A link inside the folder that points out of it counts where it points.
    QFile::link(elsewhere.filePath(QStringLiteral("cat.png")), pictures.filePath(QStringLiteral("away.png")));
    const auto inside = [&](const QString& file) {
        // The file URL is percent-encoded as a whole so that its own reserved characters cannot
        // end or split the "url" item.
        const QString link = QStringLiteral("widgetzindle://open?url=") +
                             QString::fromUtf8(QUrl::toPercentEncoding(QUrl::fromLocalFile(file).toString()));
        // std::get throws if the link resolves to another alternative, so a wrong kind of link
        // cannot pass as a refusal.
        return std::get<Forward>(resolveLink(link, {pictures.path()})).target.has_value();
    };
    EXPECT_TRUE(inside(pictures.filePath(QStringLiteral("cat.png"))));
    EXPECT_FALSE(inside(elsewhere.filePath(QStringLiteral("cat.png"))));
    EXPECT_FALSE(inside(pictures.filePath(QStringLiteral("away.png"))));
    // The path lies in the folder but no file exists there, and that is enough for no target.
    EXPECT_FALSE(inside(pictures.filePath(QStringLiteral("missing.png"))));
    // The text of this path starts with the pictures folder, then climbs out to its sibling, as in
    // /tmp/A/../B/cat.png, so comparing prefixes alone would accept it.
    EXPECT_FALSE(inside(pictures.filePath(QStringLiteral("../") + QDir(elsewhere.path()).dirName() + QStringLiteral("/cat.png"))));
}

}  // namespace
