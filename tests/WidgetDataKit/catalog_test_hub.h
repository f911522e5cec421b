// A hub of two test sources for the reference catalog and the widget-data tool: one with every
// descriptor part (options, actions, notes, details, requirements), one with none.
#pragma once

#include "WidgetDataKit/data_hub.h"
#include "tests/WidgetDataKit/fake_data_sources.h"

#include <chrono>

inline WidgetDataHub catalogTestHub() {
    const Schema reminderList = Schema::object(
        "ReminderList", {Schema::Field::required("name", Schema::string(), "The list's name."),
                         Schema::Field::required("items", Schema::array(Schema::string()), "Open reminders.")});
    // Leaving a part unset is how a source goes without it: this fake fills in options, actions,
    // notes, details and requirements, while the second one below sets none of them.
    FakeOptions reminders;
    reminders.key = "reminders";
    reminders.title = "Reminders";
    reminders.summary = "Your open reminders.";
    reminders.schemaName = "Reminders";
    reminders.fields = {Schema::Field::required("lists", Schema::array(reminderList), "Every list."),
                        Schema::Field::optional("count", Schema::integer(), "How many are open.")};
    reminders.options = Schema::object(
        "RemindersOptions", {Schema::Field::optional("limit", Schema::integer(), "Most reminders per list.")});
    // The first action takes an argument named id and is documented as `reminders.toggle:<id>`;
    // the second takes none and is documented as `reminders.refresh`.
    reminders.actions = {WidgetActionDescriptor("toggle", QString("id"), "Ticks a reminder off."),
                         WidgetActionDescriptor("refresh", "Loads again.")};
    reminders.notes = {"Lists keep the app's order."};
    // The text brings its own leading line breaks, because it follows the last note directly. The
    // `#` line inside the fence must survive when headings are deepened.
    reminders.details = QString("\n\nTicking off:\n```sh\n# not a heading\n```\n");
    reminders.requirements = {"Access to reminders."};
    // Four lists, the first with four items, so a cut to three shortens both the outer and an
    // inner array.
    reminders.payload = {
        {"count", 5},
        {"lists", QJsonArray{QJsonObject{{"name", "Home"}, {"items", QJsonArray{"a", "b", "c", "d"}}},
                             QJsonObject{{"name", "Work"}, {"items", QJsonArray{"e"}}},
                             QJsonObject{{"name", "Shop"}, {"items", QJsonArray{}}},
                             QJsonObject{{"name", "Trip"}, {"items", QJsonArray{"f"}}}}},
    };

    FakeOptions device;
    device.key = "device";
    device.title = "Device";
    device.summary = "This computer's battery.";
    device.schemaName = "Device";
    device.fields = {Schema::Field::required("battery", Schema::number(), "Charge from 0 to 1."),
                     Schema::Field::required("link", Schema::url(), "Where to read more.")};
    // The slashes in the link show whether the sample JSON escapes them.
    device.payload = {{"battery", 0.8}, {"link", "https://example.org/battery"}};

    using namespace std::chrono_literals;
    // Only the sources go into the hub. The fakes themselves end here, so a caller can't read
    // their counters.
    return WidgetDataHub({makeFake(reminders).source, makeFake(device).source}, TimelinePolicy::application(), 8s);
}
