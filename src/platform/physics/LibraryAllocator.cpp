#include "platform/physics/LibraryAllocator.h"

#include <cstddef>
#include <cstdint>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/BlockPool.h"

namespace {

// The library frees without a size, so each block carries its size in a header that keeps
// the payload 16-byte aligned.
constexpr std::size_t HeaderSize = 16;

BlockPool& Pool() {
    // Never destroyed: frames and library blocks may still come back during exit.
    static BlockPool& pool = *new BlockPool;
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
