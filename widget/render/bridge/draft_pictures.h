// Pictures of a widget that exists only as an exchange envelope: written as a temporary draft
// page, drawn on the shared preview instance at small, medium and large, and removed again.
// Also the reaction to a changed photo library.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "widget/catalog/data_needs.h"
#include "widget/pages/api_picture.h"
#include "widget/pages/page_compiler.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct SpecialDay;
struct VisualWidgetDocument;
namespace pages {
struct WidgetJSON;
}

// What the draft's page and data need from others: the page contributors for compiling, and
// the completions of the loaded data. Each completion takes the data JSON text and answers the
// completed text; the field catalog, photo-set and special-days models fill them.
class DraftPageParts {
public:
    virtual ~DraftPageParts();
    virtual pages::PageContributors contributors() const = 0;
    // Sample Health series for the series the document needs (`addSampleHealthSeries`).
    virtual QString addSampleHealthSeries(const QString& data, const VisualDataNeeds& needs, Instant now) const = 0;
    // The items of the document's photo lists (`VisualPhotoCatalog.buildListData`).
    virtual QString buildListData(const QString& data, const VisualDataNeeds& needs) const = 0;
    // The special days put in (`specialDaysJSON`).
    virtual QString specialDaysJSON(const QString& data, const QList<SpecialDay>& days) const = 0;
};

// Registered by the application; until one is, pages compile without contributors and the
// loaded data stays as loaded.
std::shared_ptr<DraftPageParts> draftPageParts();
void setDraftPageParts(std::shared_ptr<DraftPageParts> parts);

// The grey 8 × 8 placeholder photo as a PNG data URL, made once.
const QString& placeholderPhoto();

// The document with every photo that is not an SVG data URL replaced by the placeholder.
VisualWidgetDocument draftDocument(VisualWidgetDocument document);

// JPEG pictures of the envelope's widget at small, medium and large, in that order, the sizes
// that did not draw left out. Never fails; cancelling the tie cancels the draw.
QCoro::Task<QList<API::Picture>> saveDraftPage(pages::WidgetJSON envelope, QString appearance,
                                               std::optional<CancellationToken> tie = std::nullopt);

// Reloads the snapshot widgets' timelines and logs the change.
void photosChanged();
