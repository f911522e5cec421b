/*
 * Keeps one process-wide pair of shared pointers, one to the catalogs and one to the field titles,
 * behind a single mutex. An empty pointer means nothing is registered, and the getter then hands
 * out a default built on the data field catalog. Getters return their own shared pointer, so a
 * caller can go on using what it got after another thread registers a replacement; it does not see
 * the new one until it asks again.
 */
#include "widget/catalog/reading_catalogs.h"

#include "widget/catalog/field_title_source.h"
#include "widget/catalog/field_titles.h"
#include "widget/catalog/visual_data_catalog.h"
#include "widget/catalog/visual_data_field.h"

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

// The data field catalog's own titles.
class CatalogFieldTitles final : public FieldTitleSource {
public:
    std::optional<QString> title(const QString& fieldID) const override {
        if (const VisualDataField* field = VisualDataCatalog::field(fieldID))
            return field->title;
        return std::nullopt;
    }
    std::optional<QString> titleWithRange(const QString& fieldID,
                                          const std::optional<document::DataRange>& range) const override {
        // The leading :: in the call below is needed: without it the name would find this member,
        // which hides the free function of the same name.
        if (const VisualDataField* field = VisualDataCatalog::field(fieldID))
            return ::titleWithRange(range, *field);
        return std::nullopt;
    }
};

struct Registration {
    // Guards both pointers below; it is held just long enough to copy or replace one.
    QMutex mutex;
    std::shared_ptr<const document::ReadingCatalogs> catalogs;
    std::shared_ptr<const FieldTitleSource> titles;
};

// Made on first use, so registering from another file's static initialiser works whatever order
// those run in.
Registration& registration() {
    static Registration registered;
    return registered;
}

const std::shared_ptr<const document::ReadingCatalogs>& defaultCatalogs() {
    static const std::shared_ptr<const document::ReadingCatalogs> catalogs = std::make_shared<DefaultReadingCatalogs>();
    return catalogs;
}

const std::shared_ptr<const FieldTitleSource>& catalogTitles() {
    static const std::shared_ptr<const FieldTitleSource> titles = std::make_shared<CatalogFieldTitles>();
    return titles;
}

}  // namespace

FieldTitleSource::~FieldTitleSource() = default;

std::shared_ptr<const FieldTitleSource> fieldTitles() {
    Registration& registered = registration();
    QMutexLocker locker(&registered.mutex);
    // The copy is made while the lock is still held, since the locker is destroyed after the
    // return value is built.
    return registered.titles ? registered.titles : catalogTitles();
}

void setFieldTitles(std::shared_ptr<const FieldTitleSource> titles) {
    Registration& registered = registration();
    QMutexLocker locker(&registered.mutex);
    // Letting go of the previous source can run its destructor here, under the lock. That
    // destructor must not call these getters or setters: the mutex is not recursive and would
    // deadlock.
    registered.titles = std::move(titles);
}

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
