// Feeds arbitrary text to the widget action parser: a parsed action's text form parses to the
// same action.
#include "WidgetDataKit/widget_action.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<WidgetAction> action = WidgetAction::parse(text);
    if (!action) return 0;
    if (action->source && action->source->isEmpty()) std::abort();
    if (action->name.isEmpty()) std::abort();
    const std::optional<WidgetAction> again = WidgetAction::parse(action->rawValue());
    if (!again || *again != *action) {
        std::fprintf(stderr, "the text form must parse to the same action\n%s\n", qPrintable(action->rawValue()));
        std::abort();
    }
    (void)action->requireArgument();
    return 0;
}
