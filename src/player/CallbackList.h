#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Parameterless callbacks called in the order added; invoking an empty list does nothing.
class CallbackList {
public:
    void Add(std::function<void()> callback) { callbacks.push_back(std::move(callback)); }
    void Invoke() const {
        // By index over the count at the start, so a callback that adds another cannot
        // invalidate the walk.
        const std::size_t count = callbacks.size();
        for (std::size_t i = 0; i < count; ++i)
            callbacks[i]();
    }
    [[nodiscard]] std::size_t Count() const { return callbacks.size(); }

private:
    std::vector<std::function<void()>> callbacks;
};
