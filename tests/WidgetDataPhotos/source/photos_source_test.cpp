#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataPhotos/source/photos_source.h"

#include <gtest/gtest.h>

namespace {

TEST(PhotosSourceTest, TheApplicationConfiguration) {
    const PhotosSource::Configuration application;
    EXPECT_TRUE(application.lists.isEmpty());
    EXPECT_EQ(application.limit, 9);
    EXPECT_EQ(application.fillPixels, 1080);
    EXPECT_EQ(application.thumbnailPixels, 360);
    EXPECT_EQ(application.maxLongSide, 2160);
    EXPECT_EQ(application.shuffleInterval, 3600);
    EXPECT_FALSE(application.includesScreenshots);
    EXPECT_EQ(application.onThisDayYears, 30);
    EXPECT_TRUE(application.allowsNetwork);
    EXPECT_EQ(application.imageBudget, std::chrono::seconds(5));
    EXPECT_FALSE(application.placeName.has_value());
    const PhotosSource::Configuration made({}, 4, 500, 100, 900, 60, true, 2, false, std::chrono::seconds(1));
    EXPECT_FALSE(made.placeName.has_value());
    EXPECT_EQ(made.limit, 4);
    EXPECT_EQ(made.shuffleInterval, 60);
}

TEST(PhotosSourceTest, FolderExtensionAndError) {
    const PhotosSource withoutFolder(QStringLiteral("photos"), std::nullopt, nullptr, {}, PhotoKitReader::libraryRead, {}, {});
    EXPECT_FALSE(withoutFolder.files.has_value());
    EXPECT_TRUE(withoutFolder.namesPlaces);
    EXPECT_FALSE(withoutFolder.specialDays.has_value());
    EXPECT_EQ(PhotosError::noImageDirectory().message, QStringLiteral("No directory for photo images was configured"));

    const PhotosSource inExtension(QStringLiteral("photos"), QUrl(QStringLiteral("file:///tmp/c/Photos")), nullptr, {},
                                   PhotoKitReader::libraryRead, {}, {}, true);
    EXPECT_FALSE(inExtension.namesPlaces);
    ASSERT_TRUE(inExtension.files.has_value());
    EXPECT_EQ(inExtension.files->directory, QUrl(QStringLiteral("file:///tmp/c/Photos/")));
}

}  // namespace
