// What the layer operations ask of owners that come later: the looks in the editor set a look
// condition's binding, and the web requests model names the answer field a web pick reads.
// Until they install theirs, a condition pick changes nothing and a web pick has no title.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class VisualEditorModel;

namespace document {
struct DataBinding;
struct WebPick;
struct WebRequest;
}
namespace editor {
struct Selection;

// Sets the binding of the condition at the index of the look on the selection; true when the
// document was stored.
using ConditionBindingSetter = std::function<bool(VisualEditorModel&, const document::DataBinding&,
                                                  const QString& lookID, qint64 index, const Selection&)>;
// `WebRequest.describeField`: the display name of the answer field the pick reads.
using WebFieldDescriber =
    std::function<std::optional<QString>(const document::WebRequest&, const document::WebPick&)>;

// Each installs its function; an empty function uninstalls it. Main thread only.
void installSetConditionBinding(ConditionBindingSetter setter);
void installDescribeField(WebFieldDescriber describer);

const ConditionBindingSetter& conditionBindingSetter();
const WebFieldDescriber& webFieldDescriber();

}  // namespace editor
