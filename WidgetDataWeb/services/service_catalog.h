// The built-in web services, in catalogue order. The catalogue registers its list at start;
// until then there are none.
#pragma once

#include <QList>

#include <functional>

namespace web {

struct Service;

struct ServiceCatalog {
    using BuiltIn = std::function<QList<Service>()>;

    static QList<Service> builtIn();
    // The function that lists the built-in services; an empty one leaves none.
    static void setBuiltIn(BuiltIn list);
};

}  // namespace web
