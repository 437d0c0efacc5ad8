#include "platform/core/BlockPool.h"

#include <new>

namespace {

std::size_t ClassOf(std::size_t size) {
    return (size + BlockPool::Granule - 1) / BlockPool::Granule;
}

}  // namespace

BlockPool::~BlockPool() {
    for (FreeBlock*& head : freeLists) {
        while (head != nullptr) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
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
    return ::operator new(sizeClass* Granule);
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
