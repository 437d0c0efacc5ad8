#pragma once

#include <array>
#include <cstddef>

// Free lists of memory blocks by size class. Blocks come back here, never to the system, so
// code that allocates and frees the same sizes again and again (routine frames, collision
// proxies) stops touching the heap once warmed up. New blocks come from the global
// allocator, so allocation counters see the pool grow. Blocks beyond the largest class go
// straight to the global allocator. One thread only.
class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    // Returns the blocks it holds; blocks still in use must not come back after this.
    ~BlockPool();

    static constexpr std::size_t Granule = 32;
    static constexpr std::size_t ClassCount = 128;  // blocks up to 4 KiB are pooled

    // Spare blocks of `size`, made now, for any request of that size or less whose own class
    // has none free: the first of a kind (a routine started for the first time) then finds
    // memory without going to the heap.
    void Reserve(std::size_t size, int count);
    [[nodiscard]] void* Allocate(std::size_t size);
    [[nodiscard]] int SpareCount() const;
    // `size` is the one the block was allocated with.
    void Free(void* block, std::size_t size);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static void Release(FreeBlock*& head);
    std::array<FreeBlock*, ClassCount> freeLists{};
    FreeBlock* spares = nullptr;
    std::size_t spareClass = 0;
};
