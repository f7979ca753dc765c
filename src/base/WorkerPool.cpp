#include "base/WorkerPool.h"

#include <algorithm>

namespace quelvar {

WorkerPool::WorkerPool(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

WorkerPool& WorkerPool::shared() {
    // The calling thread computes too, so the workers take the other hardware threads.
    static WorkerPool pool(std::max(2u, std::thread::hardware_concurrency()) - 1);
    return pool;
}

void WorkerPool::work() {
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && next_ < count_); });
        if (stopping_) return;
        seen = generation_;
        ++busy_;
        while (next_ < count_ && !failure_) {
            runChunk(lock, *body_);
            finished_.notify_one();
        }
        --busy_;
        finished_.notify_one();
    }
}

void WorkerPool::runChunk(std::unique_lock<std::mutex>& lock,
                          const std::function<void(std::int64_t, std::int64_t)>& body) {
    const std::int64_t begin = next_;
    const std::int64_t end = std::min(count_, begin + grain_);
    next_ = end;
    lock.unlock();
    std::exception_ptr failure;
    try {
        body(begin, end);
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    unitsDone_ += end - begin;
}

void WorkerPool::run(std::int64_t count, std::int64_t grain,
                     const std::function<void(std::int64_t, std::int64_t)>& body,
                     const std::function<void(std::int64_t)>& done) {
    if (count <= 0) return;
    grain = std::max<std::int64_t>(1, grain);
    const auto runHere = [&] {
        for (std::int64_t begin = 0; begin < count; begin += grain) {
            const std::int64_t end = std::min(count, begin + grain);
            body(begin, end);
            if (done) done(end);
        }
    };
    if (threads_.empty() || running_.exchange(true)) {
        runHere();
        return;
    }
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = false; }
    } release{running_};

    std::unique_lock lock(mutex_);
    body_ = &body;
    count_ = count;
    grain_ = grain;
    next_ = 0;
    unitsDone_ = 0;
    failure_ = nullptr;
    ++generation_;
    lock.unlock();
    wake_.notify_all();
    lock.lock();

    // The calling thread takes chunks too, and between them reports what has been finished.
    std::int64_t reported = 0;
    bool doneFailed = false;
    for (;;) {
        if (next_ < count_ && !failure_) {
            runChunk(lock, body);
        } else if (unitsDone_ == reported) {
            if (busy_ == 0) break;  // every chunk handed out has ended and been reported
            finished_.wait(lock, [&] { return unitsDone_ != reported || busy_ == 0; });
        }
        if (unitsDone_ != reported) {
            reported = unitsDone_;
            if (done && !doneFailed) {
                lock.unlock();
                try {
                    done(reported);
                } catch (...) {
                    // A failing progress report ends the run like a failing chunk: no chunk is
                    // handed out any more, and the ones in hand end before the failure is raised,
                    // because they still use the caller's body.
                    lock.lock();
                    if (!failure_) failure_ = std::current_exception();
                    doneFailed = true;
                    lock.unlock();
                }
                lock.lock();
            }
        }
    }
    // Stop workers from picking up chunks of this job after it has ended.
    count_ = 0;
    next_ = 0;
    body_ = nullptr;
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quelvar
