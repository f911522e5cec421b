// Lets an editor window with unsaved edits close once: shut when made, opened just before the
// window closes after a discard or a save, never shut again. Read at the moment a close is asked.
#pragma once

class MacCloseGate {
public:
    bool isOpen = false;
};
