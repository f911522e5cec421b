// Page parts under which a list named "weather" needs the weather source, so that tests reach
// the weather credit with a plain layer.
#pragma once

#include "tests/widget/editor/named_needs.h"

class WeatherNeeds final : public NamedNeeds {
public:
    VisualDataNeeds listNeeds(const document::Layer& layer) const override {
        VisualDataNeeds needs;
        if (layer.name == QStringLiteral("weather"))
            needs.sources.insert(QStringLiteral("weather"));
        return needs;
    }
};
