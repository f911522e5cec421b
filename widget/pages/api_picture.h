// A picture of a widget at one size, as the AI backend takes it.
#pragma once

#include <QString>

namespace API {

struct Picture {
    // "small", "medium", "large", "extraLarge" or "extraLargePortrait".
    QString size;
    // The picture as a data URL.
    QString image;

    friend bool operator==(const Picture&, const Picture&) = default;
};

}  // namespace API
