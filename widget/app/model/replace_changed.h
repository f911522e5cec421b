// The write rule of the application's observable properties: a value equal to the stored one is
// not stored again, so its change signal stays silent.
#pragma once

// Stores a value that differs from the stored one; whether it did.
template <typename T>
bool replaceChanged(T& stored, const T& value) {
    if (stored == value) return false;
    stored = value;
    return true;
}
