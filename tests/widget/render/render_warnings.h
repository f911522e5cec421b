// Warning-level lines of the render log, kept while an instance lives.
#pragma once

#include "tests/support/log_lines.h"

class RenderWarnings : public LogLines {
public:
    RenderWarnings() : LogLines("com.pellavin.widget.render", QtWarningMsg) {}
};
