// The editor runtime: the script a compiled page runs after the helpers, `VE` and the font
// configuration. It wraps the page's `renderWidget` and draws the document over the page.
#pragma once

#include <QString>

namespace pages {

// The four runtime pieces with the chart key lists (`scriptJSON` of the sorted keys), the layer
// depth and the chart's default flowed size between them. Built once per run.
const QString& editorRuntimeScript();

}  // namespace pages
