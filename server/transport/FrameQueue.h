#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace server::transport {

// Frames waiting to be written, first in first out. Unlike std::deque it holds no memory while
// empty, which a connection mostly is.
class FrameQueue {
  public:
    using Frame = std::shared_ptr<const std::string>;

    bool empty() const { return head_ == frames_.size(); }
    std::size_t size() const { return frames_.size() - head_; }
    const Frame& front() const { return frames_[head_]; }
    void push_back(Frame frame) { frames_.push_back(std::move(frame)); }
    void pop_front() {
        frames_[head_++].reset();
        if (empty()) {
            clear();
        } else if (head_ >= kCompactAfter && head_ * 2 >= frames_.size()) {
            // A queue that never empties must not grow with the frames already written.
            frames_.erase(frames_.begin(), frames_.begin() + std::ptrdiff_t(head_));
            head_ = 0;
        }
    }
    void clear() {
        frames_.clear();
        head_ = 0;
        if (frames_.capacity() > kKeptCapacity) frames_.shrink_to_fit();
    }

  private:
    static constexpr std::size_t kCompactAfter = 32;
    static constexpr std::size_t kKeptCapacity = 16;
    std::vector<Frame> frames_;
    std::size_t head_ = 0;
};

}  // namespace server::transport
