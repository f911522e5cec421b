// The user's profile from the store's six characteristics, each asked once and in order; a
// question that fails leaves its field absent.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataKit/widget_data_context.h"

namespace healthstore {
class HealthStore;
}

namespace healthread {

// The birth date as the context's day text and the whole calendar years to now; sex, blood
// type, skin type, wheelchair use and move mode by their codes.
HealthProfile readProfile(const healthstore::HealthStore& store, const WidgetDataContext& context);

}  // namespace healthread
