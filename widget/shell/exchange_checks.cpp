/*
 * Gathers the registered catalogs and page parts into one value; without parts, the contributors
 * stay as default-constructed.
 */
#include "widget/shell/exchange_checks.h"

#include "widget/catalog/reading_catalogs.h"
#include "widget/render/bridge/draft_pictures.h"

ExchangeChecks ExchangeChecks::current() {
    ExchangeChecks checks;
    checks.catalogs = catalog::readingCatalogs();
    checks.parts = draftPageParts();
    if (checks.parts) checks.contributors = checks.parts->contributors();
    return checks;
}
