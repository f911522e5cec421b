// A value that a sheet or a self-writing picker reads and writes in its owner: how to read it,
// how to write it, and a signal-like hook for when the owner's value changed.
#pragma once

#include <functional>
#include <utility>

namespace traykit {

template <class T>
struct DocumentBinding {
    std::function<T()> get;
    std::function<void(const T&)> set;
    // Registers a call for each change of the owner's value.
    std::function<void(std::function<void()>)> changed;

    T value() const { return get ? get() : T{}; }
    void write(const T& value) const {
        if (set) set(value);
    }
    void onChange(std::function<void()> call) const {
        if (changed) changed(std::move(call));
    }
};

}  // namespace traykit
