/*
 * Holds one process-wide pointer, stored with release and loaded with acquire, so a thread that
 * sees the pointer also sees the object fully built.
 */
#include "widget/document/looks/tap_look_editing.h"

#include <atomic>

namespace document {

namespace {

std::atomic<const TapLookEditing*> installed{nullptr};

}  // namespace

const TapLookEditing* tapLookEditing() { return installed.load(std::memory_order_acquire); }

void installTapLookEditing(const TapLookEditing* editing) { installed.store(editing, std::memory_order_release); }

}  // namespace document
