#include "widget/catalog/reading_catalogs.h"
#include "widget/catalog/field_title_source.h"
#include "widget/catalog/field_titles.h"
#include "widget/catalog/visual_data_catalog.h"
#include "widget/catalog/visual_data_field.h"
#include "widget/document/looks/reading_kinds.h"

#include <gtest/gtest.h>

namespace reading_catalogs_test {

// Knows a single id that the field catalog lacks, and nothing the catalog has. Each lookup
// therefore shows which of the two answered.
class OneField final : public document::ReadingCatalogs {
public:
    std::optional<document::ItemFieldFacts> itemField(const QString&) const override { return std::nullopt; }
    std::optional<document::DataFieldFacts> dataField(const QString& id) const override {
        return id == QLatin1String("own.field") ? std::optional(document::DataFieldFacts{}) : std::nullopt;
    }
    std::optional<QString> answerFieldKind(const document::WebPick&) const override { return std::nullopt; }
};

TEST(ReadingCatalogs, TheDataFieldCatalogAnswersUntilOtherCatalogsAreRegistered) {
    const QString steps = QStringLiteral("health.stepCount");
    const QString own = QStringLiteral("own.field");
    EXPECT_TRUE(catalog::readingCatalogs()->dataField(steps));
    EXPECT_FALSE(catalog::readingCatalogs()->dataField(own));
    // The default answers for data fields only, so even a known id gives no item field.
    EXPECT_FALSE(catalog::readingCatalogs()->itemField(steps));
    catalog::setReadingCatalogs(std::make_shared<OneField>());
    EXPECT_TRUE(catalog::readingCatalogs()->dataField(own));
    // A registered catalog replaces the default outright. Ids it does not know are not passed on
    // to the field catalog.
    EXPECT_FALSE(catalog::readingCatalogs()->dataField(steps));
    catalog::setReadingCatalogs(nullptr);
    EXPECT_FALSE(catalog::readingCatalogs()->dataField(own));
    EXPECT_TRUE(catalog::readingCatalogs()->dataField(steps));
}

// Answers nothing for any id, so a title that still appears must have come from the catalog.
class NoTitles final : public catalog::FieldTitleSource {
public:
    std::optional<QString> title(const QString&) const override { return std::nullopt; }
    std::optional<QString> titleWithRange(const QString&, const std::optional<document::DataRange>&) const override {
        return std::nullopt;
    }
};

TEST(ReadingCatalogs, FieldTitlesComeFromTheCatalogUntilOthersAreRegistered) {
    const QString steps = QStringLiteral("health.stepCount");
    const VisualDataField* field = VisualDataCatalog::field(steps);
    ASSERT_TRUE(field);
    const std::optional<document::DataRange> range = document::DataRange::yesterday;
    EXPECT_EQ(catalog::fieldTitles()->title(steps), field->title);
    // The provider takes an id and then the range, while the free function takes the range and
    // then the field. Both must give the same text.
    EXPECT_EQ(catalog::fieldTitles()->titleWithRange(steps, range), titleWithRange(range, *field));
    EXPECT_EQ(catalog::fieldTitles()->title(QStringLiteral("no.such.field")), std::nullopt);
    EXPECT_EQ(catalog::fieldTitles()->titleWithRange(QStringLiteral("no.such.field"), range), std::nullopt);
    catalog::setFieldTitles(std::make_shared<NoTitles>());
    // An empty answer from the registered source is final and does not fall back to the catalog's
    // title.
    EXPECT_EQ(catalog::fieldTitles()->title(steps), std::nullopt);
    catalog::setFieldTitles(nullptr);
    EXPECT_EQ(catalog::fieldTitles()->title(steps), field->title);
}

}  // namespace reading_catalogs_test
