// The editor runtime: the script a compiled page runs after the helpers, `VE` and the font
// configuration. It wraps the page's `renderWidget` and draws the document over the page.
#pragma once

#include <QString>

namespace pages {

// The opening piece, the prelude of the constants the application owns (the chart key lists as
// `scriptJSON` of the sorted keys, the drawn depth limit and a chart's flowed size), then the
// runtime pieces. Built once per run.
const QString& editorRuntimeScript();

}  // namespace pages
