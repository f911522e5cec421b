// The device payload's written bytes and schema text against their captured form.
#include "WidgetDataDevice/device_source.h"

#include "tests/support/payload_fixtures.h"

namespace device_payload_form_test {

TEST(DevicePayloadForm, SampleKeepsItsBytesAndSchema) {
    const DeviceSource source(QStringLiteral("device"), nullptr);
    const WidgetDataContext context(Instant::fromSecondsSince1970(1'700'000'000),
                                    WidgetCalendar(QCalendar(), QTimeZone("Europe/Berlin"), 2), QStringLiteral("en-US"));
    payload_fixtures::expectCapturedForm(source.sample(context), QStringLiteral(DEVICE_PAYLOAD_FIXTURES),
                                         QStringLiteral("device"));
}

}  // namespace device_payload_form_test
