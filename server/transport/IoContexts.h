#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <vector>

namespace server {

// One io_context per I/O thread: a context that one thread runs takes its handlers without
// locks or wake-ups between threads. The first (main()) holds the acceptor, the game's strands,
// timers and signals; connections are spread over all of them.
//
// Build it before, and so destroy it after, everything that has sockets or timers on it.
class IoContexts {
  public:
    explicit IoContexts(unsigned count);
    ~IoContexts();
    IoContexts(const IoContexts&) = delete;
    IoContexts& operator=(const IoContexts&) = delete;

    boost::asio::io_context& main();
    std::vector<boost::asio::io_context*> all() const;
    // From any thread: every run() returns.
    void stop();
    // Runs the first context on the calling thread and each other one on a thread of its own,
    // until stop(). A handler that throws is logged and its context goes on.
    void run();

  private:
    class Context;
    std::vector<std::unique_ptr<Context>> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
};

}  // namespace server
