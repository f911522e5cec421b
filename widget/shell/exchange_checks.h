// The exchange checks the application uses everywhere a widget file is made or read: the
// registered reading catalogs and the page contributors of the registered draft page parts,
// held alive for as long as the checks are used.
#pragma once

#include "widget/pages/page_compiler.h"
#include "widget/pages/widget_json.h"

#include <memory>

class DraftPageParts;

struct ExchangeChecks {
    std::shared_ptr<const document::ReadingCatalogs> catalogs;
    // Keeps the contributors' parts alive.
    std::shared_ptr<DraftPageParts> parts;
    pages::PageContributors contributors;

    // The registrations as they are now: `readingCatalogs()`, and the contributors of
    // `draftPageParts()` (the default contributors while none are registered).
    static ExchangeChecks current();

    // Valid while this value lives.
    pages::WidgetJSONChecks checks() const { return {*catalogs, contributors}; }
};
