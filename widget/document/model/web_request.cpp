/*
 * Checks the form of a request id, not whether a document uses it.
 */
#include "widget/document/model/web_request.h"

#include <algorithm>

namespace document {

bool WebRequest::isValidID(const QString& id) {
    // The empty test must come first, because front() needs a character.
    if (id.isEmpty() || id.size() > 40)
        return false;
    const auto letter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (!letter(id.front()))
        return false;
    return std::all_of(id.cbegin(), id.cend(), [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); });
}

}  // namespace document
