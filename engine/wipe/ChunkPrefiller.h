#pragma once

// Fills the next write chunk of a random pass on a helper thread while the
// current chunk is being written, so a random pass runs at the speed of the
// disk rather than of disk plus generator. Fills run one at a time and in
// chunk order, so the chunks still take the random stream in order.

#include "engine/wipe/WipeAlgorithmId.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class ChunkPrefiller
{
public:
    ChunkPrefiller();
    // Waits for a fill in progress.
    ~ChunkPrefiller();
    ChunkPrefiller(const ChunkPrefiller&) = delete;
    ChunkPrefiller& operator=(const ChunkPrefiller&) = delete;

    // Starts fillPattern(id, pass, buffer, size, chunk); the buffer belongs to
    // the helper until wait() returns.
    void start(WipeAlgorithmId id, unsigned pass, unsigned char* buffer, unsigned size, unsigned chunk);
    // Returns once no fill is in progress.
    void wait();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;
    bool m_quit = false;
    WipeAlgorithmId m_id = 0;
    unsigned m_pass = 0;
    unsigned char* m_buffer = nullptr;
    unsigned m_size = 0;
    unsigned m_chunk = 0;
    std::thread m_thread;
};
