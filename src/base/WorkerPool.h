#pragma once
// A persistent pool of worker threads for computations whose units are independent (the periods
// of a response spectrum, the frequencies of a Fourier spectrum). Starting threads per call would
// cost more than a small computation itself, so the threads live as long as the pool.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quelvar {

class WorkerPool {
public:
    // A pool with `threads` workers besides the calling thread; 0 runs everything on the calling thread.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The program's pool: with the calling thread, one thread per hardware thread.
    static WorkerPool& shared();

    unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

    // Runs body(begin, end) over [0, count) in chunks of `grain` units on the workers and the
    // calling thread. Between its own chunks the calling thread reports what has been finished
    // through done(units finished so far), so it can move a progress bar and let window events
    // run. Returns when every chunk has ended.
    // The first exception thrown by a chunk or by `done` stops the chunks not yet started; the
    // chunks in hand end first, then it is rethrown here.
    // A run started while another is in progress (from window events that `done` lets run) is
    // carried out on the calling thread alone, so it can never wait for itself.
    void run(std::int64_t count, std::int64_t grain, const std::function<void(std::int64_t, std::int64_t)>& body,
             const std::function<void(std::int64_t)>& done);

private:
    void work();
    // Takes the next chunk, runs it without the lock and counts it as done (lock held on entry and exit).
    void runChunk(std::unique_lock<std::mutex>& lock, const std::function<void(std::int64_t, std::int64_t)>& body);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    bool stopping_ = false;
    // The job in hand.
    std::uint64_t generation_ = 0;
    const std::function<void(std::int64_t, std::int64_t)>* body_ = nullptr;
    std::int64_t count_ = 0, grain_ = 1, next_ = 0, unitsDone_ = 0;
    unsigned busy_ = 0;
    std::exception_ptr failure_;
    std::atomic<bool> running_{false};  // a job is in hand
};

}  // namespace quelvar
