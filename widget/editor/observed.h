// One observed property of the editor model: its value and the comparing store that decides
// whether observers hear of a store. The model declares one change signal per property and
// emits it when `store` says so.
#pragma once

#include <utility>

// Types with equality announce only a different value; the others announce every store.
enum class Announcing { onChange, always };

template <typename T, Announcing announcing = Announcing::onChange>
class Observed {
public:
    Observed() = default;
    explicit Observed(T initial) : value_(std::move(initial)) {}

    const T& get() const { return value_; }

    // Stores the value; true when observers are to be told. The reaction of a property with
    // equality runs only when this is true.
    bool store(T value) {
        if constexpr (announcing == Announcing::onChange) {
            if (value_ == value)
                return false;
        }
        value_ = std::move(value);
        return true;
    }

    // Stores the value and gives the one before.
    T exchange(T value) { return std::exchange(value_, std::move(value)); }

    // For a change in place; observers are told of it whatever it did.
    T& edit() { return value_; }

private:
    T value_{};
};
