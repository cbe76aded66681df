#pragma once
// Libraries that only a later action needs (HTTP, shortcut files), opened when that action
// first comes: linking them would load them, and the libraries they bring along, at every
// start. The library's functions are defined here under their own names and forward to it;
// while it cannot be opened they fail as the library does when it cannot start.

#include <dlfcn.h>

namespace platform {

// The function name of the library that LIBRARY() opens, or null.
inline void* LazySymbol(void* library, const char* name) {
    return library != nullptr ? dlsym(library, name) : nullptr;
}

}  // namespace platform

// Declares `function`: the library's function NAME, looked up once, at the first call; null
// while the library that LIBRARY() opens is missing.
#define LAZY_FUNCTION(LIBRARY, NAME) \
    static const auto function =     \
        reinterpret_cast<decltype(&::NAME)>(platform::LazySymbol(LIBRARY(), #NAME))

// The body of a forwarding function: calls the library's function NAME with the arguments,
// or gives FAILURE while it is missing.
#define LAZY_FORWARD(LIBRARY, NAME, FAILURE, ...) \
    LAZY_FUNCTION(LIBRARY, NAME);                 \
    return function != nullptr ? function(__VA_ARGS__) : FAILURE
