#include "platform/physics/LibraryAllocator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {

// The library frees without a size, so each block carries its class in a header that keeps
// the payload 16-byte aligned.
constexpr std::size_t HeaderSize = 16;
constexpr std::size_t Granule = 32;
constexpr std::size_t ClassCount = 128;  // blocks up to 4 KiB are pooled
constexpr std::uint32_t Unpooled = ClassCount;

struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, ClassCount> freeLists{};

void* Allocate(std::size_t size) {
    const std::size_t total = size + HeaderSize;
    const std::size_t sizeClass = (total + Granule - 1) / Granule;
    void* block = nullptr;
    if (sizeClass >= ClassCount) {
        block = ::operator new(total);
    } else if (freeLists[sizeClass] != nullptr) {
        block = freeLists[sizeClass];
        freeLists[sizeClass] = freeLists[sizeClass]->next;
    } else {
        // Through the global allocator, so allocation counters see the pool grow.
        block = ::operator new(sizeClass* Granule);
    }
    *static_cast<std::uint32_t*>(block) =
        sizeClass >= ClassCount ? Unpooled : static_cast<std::uint32_t>(sizeClass);
    return static_cast<std::byte*>(block) + HeaderSize;
}

void Free(void* payload) {
    if (payload == nullptr)
        return;
    void* block = static_cast<std::byte*>(payload) - HeaderSize;
    const std::uint32_t sizeClass = *static_cast<std::uint32_t*>(block);
    if (sizeClass == Unpooled) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeBlock*>(block);
    node->next = freeLists[sizeClass];
    freeLists[sizeClass] = node;
}

}  // namespace

void InstallLibraryAllocator() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Free);
        return true;
    }();
    (void)installed;
}
