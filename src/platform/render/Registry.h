#pragma once

#include <algorithm>
#include <vector>

// Live instances of one engine component type, in the order they were created, so the
// renderer and the mixer never walk the whole scene. Components add themselves in
// OnCreate and remove themselves when destroyed.
template <class T>
class Registry {
public:
    static void Add(T* item) {
        if (std::find(Items().begin(), Items().end(), item) == Items().end())
            Items().push_back(item);
    }
    static void Remove(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }
    [[nodiscard]] static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};
