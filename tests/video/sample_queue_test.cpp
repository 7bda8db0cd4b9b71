/*
 * Checks the queue that turns per-channel float audio into interleaved 16-bit samples. The tests
 * push one array per channel and take chunks back, covering the conversion, the channel order, the
 * chunk size and how long a handed-out pointer stays readable. take() sets the pointer and returns
 * a count of samples, not of frames.
 */
#include "video/sample_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using SFMLTheora::SampleQueue;

// The scale is 32767 with the fraction cut off: 0.5 gives 16383.5 and so 16383. The limits are
// symmetric, so -3.0 ends at -32767, not -32768.
TEST(SampleQueue, ConvertsClampsAndZeroesNotANumber) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {
        {0.5f, 16383},   {-0.5f, -16383}, {1.5f, 32767},  {-3.0f, -32767},
        {1.0f, 32767},   {-1.0f, -32767}, {0.0f, 0},      {inf, 32767},
        {-inf, -32767},  {std::nanf(""), 0}, {-std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SampleQueue::toSample(c.in), c.out) << c.in;
}

TEST(SampleQueue, InterleavesChannelsInDeliveryOrder) {
    SampleQueue q(2);
    std::vector<float> left = {0.5f, -0.5f}, right = {1.5f, std::nanf("")};
    const float* data[] = {left.data(), right.data()};
    q.push(data, 2);
    const std::int16_t* s = nullptr;
    // Two frames of two channels make four samples: left 0, right 0, left 1, right 1.
    ASSERT_EQ(q.take(&s), 4u);
    EXPECT_EQ(std::vector<std::int16_t>(s, s + 4),
              (std::vector<std::int16_t>{16383, 32767, -16383, 0}));
}

TEST(SampleQueue, HandsOutChunksOfAtMost4096ThenRunsDry) {
    SampleQueue q(1);
    std::vector<float> mono(10000);
    for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(i % 100) / 100.0f;
    const float* data[] = {mono.data()};
    q.push(data, 10000);
    const std::int16_t* s = nullptr;
    std::size_t offset = 0;
    // 10000 - 2 * 4096 leaves 1808 for the last chunk.
    for (std::size_t expected : {4096u, 4096u, 1808u}) {
        ASSERT_EQ(q.take(&s), expected);
        // Each chunk continues where the previous one ended.
        EXPECT_EQ(s[0], SampleQueue::toSample(mono[offset]));
        EXPECT_EQ(s[expected - 1], SampleQueue::toSample(mono[offset + expected - 1]));
        offset += expected;
    }
    EXPECT_EQ(q.take(&s), 0u);
    EXPECT_EQ(q.size(), 0u);
}

TEST(SampleQueue, ChunksHoldWholeFrames) {
    // 4096 is not a multiple of 3: a chunk must not split a frame between two calls.
    SampleQueue q(3);
    std::vector<float> a(3000, 0.25f), b(3000, 0.5f), c(3000, -0.5f);
    const float* data[] = {a.data(), b.data(), c.data()};
    q.push(data, 3000);
    const std::int16_t* s = nullptr;
    std::size_t total = 0;
    std::vector<std::size_t> counts;
    while (std::size_t n = q.take(&s)) {
        counts.push_back(n);
        EXPECT_EQ(n % 3, 0u);
        // Every chunk starts on the first channel.
        EXPECT_EQ(s[0], SampleQueue::toSample(0.25f));
        EXPECT_EQ(s[n - 1], SampleQueue::toSample(-0.5f));
        total += n;
    }
    // The largest multiple of 3 up to 4096 is 4095, or 1365 frames. After two such chunks 9000 -
    // 8190 leaves 810.
    EXPECT_EQ(counts, (std::vector<std::size_t>{4095, 4095, 810}));
    EXPECT_EQ(total, 9000u);
}

TEST(SampleQueue, HandedOutSamplesSurviveLaterPushes) {
    SampleQueue q(1);
    std::vector<float> first(100, 0.5f), more(100000, -0.5f);
    const float* d1[] = {first.data()};
    const float* d2[] = {more.data()};
    q.push(d1, 100);
    const std::int16_t* s = nullptr;
    ASSERT_EQ(q.take(&s), 100u);
    q.push(d2, 100000);  // grows the queue's storage
    // s still points at the first chunk, so that chunk must not lie in storage the push may have
    // reallocated.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(s[i], 16383);
    ASSERT_EQ(q.take(&s), 4096u);
    EXPECT_EQ(s[0], -16383);
}
