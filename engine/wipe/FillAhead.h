#pragma once

// Fills the next write of a pass on a helper thread while the current one is
// written, so that a random pass runs at the speed of the disk rather than of
// disk plus generator. Used by the flat wiper (the Qt-file wiper's generator
// fills faster than the hand-over to a helper and back: it fills on its
// writing thread). Fills run one at a time and in the order they were
// started, so the chunks still take their random stream in order.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class FillAhead
{
public:
    FillAhead();
    // Waits for a fill in progress.
    ~FillAhead();
    FillAhead(const FillAhead&) = delete;
    FillAhead& operator=(const FillAhead&) = delete;

    // Runs `fill` on the helper thread once the fill before it has ended.
    // What it writes belongs to the helper until wait() returns.
    void start(std::function<void()> fill);
    // Returns once no fill is in progress.
    void wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_fill;  // set while a fill is pending or running
    bool m_quit = false;
    std::thread m_thread;
};
