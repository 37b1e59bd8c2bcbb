// A few buffers passed round, in order, between one thread that fills them
// and one that empties them: the filler works on the next while the emptier
// still has the last.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace lpd {

template <typename Buffer, std::size_t kCount>
class BufferRing {
public:
    // The filler: the next buffer once it is free, nullptr once the emptier has stopped.
    Buffer* NextFree() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || filled_ - emptied_ < kCount; });
        return stopped_ ? nullptr : &buffers_[filled_ % kCount].buffer;
    }
    // The filler: the buffer NextFree gave holds `size` bytes for the emptier.
    void Fill(std::size_t size) {
        std::lock_guard lock(mutex_);
        buffers_[filled_ % kCount].size = size;
        ++filled_;
        changed_.notify_all();
    }
    // The filler: nothing more comes.
    void Finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // The emptier: the next filled buffer and its size, nullptr once the filler has finished.
    const Buffer* NextFilled(std::size_t& size) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_ || filled_ > emptied_; });
        if (filled_ == emptied_) return nullptr;
        size = buffers_[emptied_ % kCount].size;
        return &buffers_[emptied_ % kCount].buffer;
    }
    // The emptier: the buffer NextFilled gave may be filled again.
    void Empty() {
        std::lock_guard lock(mutex_);
        ++emptied_;
        changed_.notify_all();
    }
    // The emptier: it takes no more; the filler is to end.
    void Stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    struct Slot {
        Buffer buffer;
        std::size_t size = 0;
    };
    std::array<Slot, kCount> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t filled_ = 0, emptied_ = 0;
    bool finished_ = false, stopped_ = false;
};

}  // namespace lpd
