/*
 * Gives the abstract host's virtual destructor its one out-of-line definition.
 */
#include "widget/shell/editor_host.h"

EditorHost::~EditorHost() = default;
