#include <gtest/gtest.h>

#include "platform/core/BlockPool.h"

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSizeClass) {
    BlockPool pool;
    void* first = pool.Allocate(100);
    pool.Free(first, 100);
    EXPECT_EQ(pool.Allocate(120), first) << "100 and 120 bytes share a 128-byte class";
    void* other = pool.Allocate(100);
    EXPECT_NE(other, first) << "a block in use is never handed out twice";
    pool.Free(other, 100);
    pool.Free(first, 120);
}
