#pragma once
#include <span>

#include "host/types.h"

// One command of a key table: what it does, in the help's words, the keys
// that run it, and the operation on what has the focus (true when it took
// the key or changed what is shown, as each table says).
template <typename Target>
struct KeyBinding {
    static constexpr int maxKeys = 3;

    const char* what;
    KeyCode keys[maxKeys];
    bool (*run)(Target&);

    bool has(KeyCode k) const {
        for (KeyCode key : keys)
            if (key != 0 && key == k) return true;
        return false;
    }
};

// The row of table that k runs, or null.
template <typename Target>
const KeyBinding<Target>* findBinding(std::span<const KeyBinding<Target>> table, KeyCode k) {
    for (const KeyBinding<Target>& binding : table)
        if (binding.has(k)) return &binding;
    return nullptr;
}
