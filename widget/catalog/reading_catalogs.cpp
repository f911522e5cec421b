#include "widget/catalog/reading_catalogs.h"

#include "widget/catalog/visual_data_catalog.h"

#include "widget/document/looks/reading_kinds.h"

#include <QMutex>
#include <QMutexLocker>

namespace catalog {
namespace {

// The data field catalog; no item fields and no answer fields until their catalogs register.
class DefaultReadingCatalogs final : public document::ReadingCatalogs {
public:
    std::optional<document::ItemFieldFacts> itemField(const QString&) const override { return std::nullopt; }
    std::optional<document::DataFieldFacts> dataField(const QString& id) const override {
        return VisualDataCatalog::dataFieldFacts(id);
    }
    std::optional<QString> answerFieldKind(const document::WebPick&) const override { return std::nullopt; }
};

struct Registration {
    QMutex mutex;
    std::shared_ptr<const document::ReadingCatalogs> catalogs;
};

Registration& registration() {
    static Registration registered;
    return registered;
}

const std::shared_ptr<const document::ReadingCatalogs>& defaultCatalogs() {
    static const std::shared_ptr<const document::ReadingCatalogs> catalogs = std::make_shared<DefaultReadingCatalogs>();
    return catalogs;
}

}  // namespace

std::shared_ptr<const document::ReadingCatalogs> readingCatalogs() {
    Registration& registered = registration();
    QMutexLocker locker(&registered.mutex);
    return registered.catalogs ? registered.catalogs : defaultCatalogs();
}

void setReadingCatalogs(std::shared_ptr<const document::ReadingCatalogs> catalogs) {
    Registration& registered = registration();
    QMutexLocker locker(&registered.mutex);
    registered.catalogs = std::move(catalogs);
}

}  // namespace catalog
