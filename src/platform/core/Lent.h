#pragma once

#include <cassert>
#include <utility>

// The T that the running engine lends to code it cannot hand it to: static facades (Input,
// Physics, shader keywords) and components made from scene files. The folder that defines T
// reads it here, so it needs nothing from the engine above it. A lend lasts as long as the
// Lent value; a nested engine (one test's inside another's) lends its own and gives the
// outer one back when it ends.
template <class T>
class Lent {
public:
    explicit Lent(T& lent) : previous(std::exchange(current, &lent)) {}
    ~Lent() { current = previous; }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    // Null while no engine runs.
    [[nodiscard]] static T* Get() { return current; }
    [[nodiscard]] static T& Current() {
        assert(current != nullptr && "no engine is running");
        return *current;
    }

private:
    inline static T* current = nullptr;
    T* previous;
};
