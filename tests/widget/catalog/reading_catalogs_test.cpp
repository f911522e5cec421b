#include "widget/catalog/reading_catalogs.h"
#include "widget/document/looks/reading_kinds.h"

#include <gtest/gtest.h>

namespace reading_catalogs_test {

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
    EXPECT_FALSE(catalog::readingCatalogs()->itemField(steps));
    catalog::setReadingCatalogs(std::make_shared<OneField>());
    EXPECT_TRUE(catalog::readingCatalogs()->dataField(own));
    EXPECT_FALSE(catalog::readingCatalogs()->dataField(steps));
    catalog::setReadingCatalogs(nullptr);
    EXPECT_FALSE(catalog::readingCatalogs()->dataField(own));
    EXPECT_TRUE(catalog::readingCatalogs()->dataField(steps));
}

}  // namespace reading_catalogs_test
