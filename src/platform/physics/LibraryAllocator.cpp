#include "platform/physics/LibraryAllocator.h"

#include <cstddef>
#include <cstdint>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/BlockPool.h"

namespace {

// The library frees without a size, so each block carries its size in a header that keeps
// the payload 16-byte aligned.
constexpr std::size_t HeaderSize = 16;

// Tree nodes and contact records are small; the spares cover a collider that enters the
// world for the first time in the middle of play (a pooled projectile's first flight) after
// the scene's start used up the free blocks of its size.
constexpr std::size_t SpareBlockBytes = 256;
constexpr int SpareBlocks = 2048;

BlockPool& MakePool() {
    BlockPool& pool = *new BlockPool;
    pool.Reserve(SpareBlockBytes, SpareBlocks);
    return pool;
}

BlockPool& Pool() {
    // Never destroyed: frames and library blocks may still come back during exit.
    static BlockPool& pool = MakePool();
    return pool;
}

void* Allocate(std::size_t size) {
    const std::size_t total = size + HeaderSize;
    void* block = Pool().Allocate(total);
    *static_cast<std::size_t*>(block) = total;
    return static_cast<std::byte*>(block) + HeaderSize;
}

void Free(void* payload) {
    if (payload == nullptr)
        return;
    void* block = static_cast<std::byte*>(payload) - HeaderSize;
    Pool().Free(block, *static_cast<std::size_t*>(block));
}

}  // namespace

void InstallLibraryAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Free);
        return true;
    }();
    (void)installed;
}
