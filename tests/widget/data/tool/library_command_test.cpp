/*
 * Runs the `library` command in this process over a temporary pictures folder and checks what it
 * prints and returns. The pictures and their tags are written by the shared photo fixture, and the
 * command is given their folder and an index file. It prints one JSON object per picture and then
 * how many files it had to open. Running it twice on one index shows that unchanged pictures
 * aren't opened again.
 */
#include "widget/data/tool/library_command.h"

#include "tests/platform/photolibrary/photo_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace photofixture;

namespace {

class LibraryCommandTest : public PhotoLibraryTest {
protected:
    int run(const QStringList& arguments) {
        // Cleared first, so a second run in the same test is judged by its own output alone. The
        // error text is dropped; the tests go by the exit code.
        output_.clear();
        QTextStream out(&output_);
        QString errors;
        QTextStream err(&errors);
        return runLibraryCommand(arguments, out, err);
    }
    QString output_;
};

TEST_F(LibraryCommandTest, ListsThePicturesAndOpensNothingOnTheSameIndexAgain) {
    // The position is written as degrees, minutes and seconds: 41° 54' north is 41 + 54/60 = 41.9,
    // and 12° 30' east is 12.5, the numbers expected below.
    const QString rome = writePicture(picture(QStringLiteral("Trips/Rome/a.jpg")), QSize(64, 48));
    writeTags(rome, {{"Exif.Photo.DateTimeOriginal", "2021:05:06 07:08:09"},
                     {"Exif.Photo.OffsetTimeOriginal", "+00:00"},
                     {"Xmp.xmp.Rating", "4"},
                     {"Exif.GPSInfo.GPSLatitude", "41/1 54/1 0/1"},
                     {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                     {"Exif.GPSInfo.GPSLongitude", "12/1 30/1 0/1"},
                     {"Exif.GPSInfo.GPSLongitudeRef", "E"}});
    writePicture(picture(QStringLiteral("b.png")));
    const QStringList arguments{QStringLiteral("library"), QStringLiteral("--pictures"), pictures(), QStringLiteral("--index"), indexPath()};

    ASSERT_EQ(run(arguments), 0);
    const QStringList lines = output_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for each of the two pictures and the closing count.
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(lines.at(0).toUtf8()).object();
    EXPECT_EQ(first.value("album").toString(), QStringLiteral("Trips/Rome"));
    EXPECT_EQ(first.value("taken").toString(), QStringLiteral("2021-05-06T07:08:09.000Z"));
    EXPECT_EQ(first.value("rating").toInt(), 4);
    EXPECT_EQ(first.value("width").toInt(), 64);
    EXPECT_DOUBLE_EQ(first.value("position").toObject().value("latitude").toDouble(), 41.9);
    EXPECT_DOUBLE_EQ(first.value("position").toObject().value("longitude").toDouble(), 12.5);
    // This picture lies directly in the pictures folder, so it has no folder path to give as its
    // album.
    EXPECT_EQ(QJsonDocument::fromJson(lines.at(1).toUtf8()).object().value("album").toString(), QString());
    EXPECT_EQ(lines.at(2), QStringLiteral("Opened 2 files."));

    ASSERT_EQ(run(arguments), 0);
    EXPECT_TRUE(output_.endsWith(QStringLiteral("Opened 0 files.\n")));
}

TEST_F(LibraryCommandTest, AMissingFolderOrCommandLineFails) {
    EXPECT_EQ(run({QStringLiteral("library"), QStringLiteral("--pictures"), dir_.filePath(QStringLiteral("none"))}), 1);
    // `--index` without a value can't be used and gives 2, while the missing folder above is a
    // valid command line that fails with 1.
    EXPECT_EQ(run({QStringLiteral("library"), QStringLiteral("--index")}), 2);
}

}  // namespace
