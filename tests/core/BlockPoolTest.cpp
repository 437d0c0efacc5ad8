/*
 * Checks which block the pool hands out by comparing addresses: a freed block of the request's
 * size class comes first, then a reserved spare that is large enough, then some other block. The
 * caller passes the size again on Free, and that size picks the class the block goes back to.
 */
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

TEST(BlockPool, SparesServeRequestsUpToTheirSizeWhoseClassHasNoneFree) {
    BlockPool pool;
    pool.Reserve(256, 2);
    EXPECT_EQ(pool.SpareCount(), 2);
    // 300 bytes do not fit a 256-byte spare, so both spares remain for the 40 and 250 byte
    // requests.
    void* larger = pool.Allocate(300);
    EXPECT_EQ(pool.SpareCount(), 2) << "a spare is never too small for what it serves";
    void* small = pool.Allocate(40);
    EXPECT_EQ(pool.SpareCount(), 1);
    void* middle = pool.Allocate(250);
    EXPECT_EQ(pool.SpareCount(), 0);
    void* beyondSpares = pool.Allocate(100);
    EXPECT_NE(beyondSpares, small);
    EXPECT_NE(beyondSpares, middle);
    pool.Free(small, 40);
    EXPECT_EQ(pool.Allocate(50), small) << "a freed spare serves the class it was freed in";
    EXPECT_EQ(pool.SpareCount(), 0);
    pool.Free(small, 50);
    pool.Free(middle, 250);
    pool.Free(beyondSpares, 100);
    pool.Free(larger, 300);
}
