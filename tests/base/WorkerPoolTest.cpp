#include "base/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quelvar {
namespace {

class WorkerPoolRun : public testing::TestWithParam<unsigned> {};

TEST_P(WorkerPoolRun, RunsEveryUnitOnceAndReportsProgressUpToTheCount) {
    WorkerPool pool(GetParam());
    for (int job = 0; job < 3; ++job) {  // the pool is reused from job to job
        std::vector<std::atomic<int>> hits(1003);
        std::vector<std::int64_t> reports;
        pool.run(
            1003, 10,
            [&](std::int64_t begin, std::int64_t end) {
                for (std::int64_t i = begin; i < end; ++i) ++hits[i];
            },
            [&](std::int64_t done) { reports.push_back(done); });
        for (const auto& hit : hits) ASSERT_EQ(hit.load(), 1);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), 1003);
        for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_LT(reports[i - 1], reports[i]);
    }
}

TEST_P(WorkerPoolRun, RethrowsTheFailureOfAChunkAndStaysUsable) {
    WorkerPool pool(GetParam());
    std::atomic<int> started{0};
    EXPECT_THROW(pool.run(
                     100000, 1,
                     [&](std::int64_t begin, std::int64_t) {
                         ++started;
                         if (begin == 5) throw std::runtime_error("period 5 failed");
                         // Chunks take a moment, so that the other threads cannot run all of
                         // them while the failing thread waits to hand its failure in.
                         std::this_thread::sleep_for(std::chrono::microseconds(20));
                     },
                     nullptr),
                 std::runtime_error);
    EXPECT_LT(started.load(), 100000) << "chunks after the failure are not started";
    std::atomic<std::int64_t> sum{0};
    pool.run(
        10, 3, [&](std::int64_t begin, std::int64_t end) { sum += end - begin; }, nullptr);
    EXPECT_EQ(sum.load(), 10);
}

TEST_P(WorkerPoolRun, AFailingProgressReportEndsTheRunBeforeItIsRethrown) {
    WorkerPool pool(GetParam());
    std::atomic<bool> returned{false};
    std::atomic<int> started{0}, late{0};
    int reports = 0;
    try {
        pool.run(
            2000, 1,
            [&](std::int64_t, std::int64_t) {
                if (returned) ++late;
                ++started;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            },
            [&](std::int64_t) {
                ++reports;
                throw std::runtime_error("progress failed");
            });
        ADD_FAILURE() << "the failure of the progress report is not raised";
    } catch (const std::runtime_error& e) {
        returned = true;
        EXPECT_STREQ(e.what(), "progress failed");
    }
    // Workers still running a chunk of the ended run would be seen here.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(late.load(), 0) << "chunks ran after the run had returned";
    EXPECT_EQ(reports, 1) << "progress is not reported after it has failed";
    EXPECT_LT(started.load(), 2000) << "chunks after the failure are not started";
    std::atomic<std::int64_t> sum{0};
    pool.run(
        10, 3, [&](std::int64_t begin, std::int64_t end) { sum += end - begin; }, nullptr);
    EXPECT_EQ(sum.load(), 10);
}

TEST_P(WorkerPoolRun, ARunStartedFromProgressOfAnotherRunsOnTheCallingThread) {
    WorkerPool pool(GetParam());
    std::atomic<int> outer{0}, inner{0};
    bool nested = false;
    pool.run(
        50, 1, [&](std::int64_t, std::int64_t) { ++outer; },
        [&](std::int64_t) {
            if (nested) return;
            nested = true;  // as a window event handler starting a second computation would
            pool.run(
                20, 3, [&](std::int64_t begin, std::int64_t end) { inner += static_cast<int>(end - begin); }, nullptr);
        });
    EXPECT_EQ(outer.load(), 50);
    EXPECT_EQ(inner.load(), 20);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerPoolRun, testing::Values(0u, 1u, 4u));

}  // namespace
}  // namespace quelvar
