// How long a test waits for an event that is coming (a signal, a file, a bus reply, a drawn
// frame). A passing test never waits this long: the wait ends when the event arrives; only a
// failure, or a very busy machine, uses it up.
#pragma once

inline constexpr int kEventWaitMs = 20000;
