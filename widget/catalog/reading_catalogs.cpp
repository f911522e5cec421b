#include "widget/catalog/reading_catalogs.h"

#include "widget/document/looks/reading_kinds.h"

#include <QMutex>
#include <QMutexLocker>

namespace catalog {
namespace {

class EmptyReadingCatalogs final : public document::ReadingCatalogs {
public:
    std::optional<document::ItemFieldFacts> itemField(const QString&) const override { return std::nullopt; }
    std::optional<document::DataFieldFacts> dataField(const QString&) const override { return std::nullopt; }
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

const std::shared_ptr<const document::ReadingCatalogs>& emptyCatalogs() {
    static const std::shared_ptr<const document::ReadingCatalogs> empty = std::make_shared<EmptyReadingCatalogs>();
    return empty;
}

}  // namespace

std::shared_ptr<const document::ReadingCatalogs> readingCatalogs() {
    Registration& registered = registration();
    QMutexLocker locker(&registered.mutex);
    return registered.catalogs ? registered.catalogs : emptyCatalogs();
}

void setReadingCatalogs(std::shared_ptr<const document::ReadingCatalogs> catalogs) {
    Registration& registered = registration();
    QMutexLocker locker(&registered.mutex);
    registered.catalogs = std::move(catalogs);
}

}  // namespace catalog
