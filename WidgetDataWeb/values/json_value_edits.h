// Placing a value at a path and removing the value at a path: the two edits that answer
// rewrites and the service catalog's transforms make on JSON values. Neither ever fails; a path
// that does not fit the value leaves it unchanged.
#pragma once

#include "widget/document/model/json_value.h"

namespace web {

struct ValuePath;

// The value with `newValue` placed at the path. A key step into null makes an object; arrays
// never grow, negative indexes do nothing, and `each` and `joined` steps change nothing.
JSONValue setting(const JSONValue& value, const JSONValue& newValue, const ValuePath& path);
// The value with what the path names removed. An `each` step removes below every element;
// `joined` steps and steps that do not fit change nothing.
JSONValue removing(const JSONValue& value, const ValuePath& path);

}  // namespace web
