/*
 * Hands out blocks rounded up to whole granules, trying the class's own free list, then the
 * spares, then the global allocator. A free block holds the link to the next one in its own first
 * bytes, so the lists need no memory of their own.
 */
#include "platform/core/BlockPool.h"

#include <new>

namespace {

// Rounds up: 1 to 32 bytes give class 1 and 33 gives class 2. The last pooled class is 127, which
// ends at 4064 bytes.
std::size_t ClassOf(std::size_t size) {
    return (size + BlockPool::Granule - 1) / BlockPool::Granule;
}

}  // namespace

BlockPool::~BlockPool() {
    for (FreeBlock*& head : freeLists)
        Release(head);
    Release(spares);
}

void BlockPool::Release(FreeBlock*& head) {
    while (head != nullptr) {
        // The link lies inside the block, so it is read before the block is deleted.
        FreeBlock* next = head->next;
        ::operator delete(head);
        head = next;
    }
}

void BlockPool::Reserve(std::size_t size, int count) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= ClassCount || sizeClass == 0)
        return;
    // One size of spares: blocks already kept are given back first.
    if (spareClass != sizeClass)
        Release(spares);
    spareClass = sizeClass;
    // A repeated call for the same class adds `count` more spares; it does not top up to `count`.
    for (int i = 0; i < count; ++i) {
        auto* node = static_cast<FreeBlock*>(::operator new(sizeClass* Granule));
        node->next = spares;
        spares = node;
    }
}

void* BlockPool::Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= ClassCount)
        return ::operator new(size);
    if (FreeBlock* head = freeLists[sizeClass]) {
        freeLists[sizeClass] = head->next;
        return head;
    }
    // A spare is larger than asked; freed, it joins the smaller class and serves that.
    if (spares != nullptr && sizeClass <= spareClass) {
        FreeBlock* spare = spares;
        spares = spare->next;
        return spare;
    }
    // The full class size, not `size`: once freed, the block may serve any request of its class.
    return ::operator new(sizeClass* Granule);
}

int BlockPool::SpareCount() const {
    int count = 0;
    for (const FreeBlock* spare = spares; spare != nullptr; spare = spare->next)
        ++count;
    return count;
}

void BlockPool::Free(void* block, std::size_t size) {
    if (block == nullptr)
        return;
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= ClassCount) {
        ::operator delete(block);
        return;
    }
    auto* node = static_cast<FreeBlock*>(block);
    node->next = freeLists[sizeClass];
    freeLists[sizeClass] = node;
}
