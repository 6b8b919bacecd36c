/*
 * One helper thread waits on m_changed for a job that start posts under m_mutex; m_pending stays
 * set from posting until the helper finishes. start, wait and the destructor each first wait for
 * m_pending to clear, so one fill runs at a time.
 */
#include "engine/wipe/ChunkPrefiller.h"

#include "engine/wipe/WipeAlgorithms.h"

// m_thread is the last member, so every field it reads is set up before run starts.
ChunkPrefiller::ChunkPrefiller() : m_thread([this] { run(); }) {}

ChunkPrefiller::~ChunkPrefiller()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A posted fill finishes before m_quit is set, so no fill is dropped or left running on a
        // buffer.
        m_changed.wait(lock, [this] { return !m_pending; });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ChunkPrefiller::start(WipeAlgorithmId id, unsigned pass, unsigned char* buffer, unsigned size, unsigned chunk)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending; });
        m_id = id;
        m_pass = pass;
        m_buffer = buffer;
        m_size = size;
        m_chunk = chunk;
        m_pending = true;
    }
    m_changed.notify_all();
}

void ChunkPrefiller::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
}

void ChunkPrefiller::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_quit; });
        if (m_quit)
            return;
        // The job fields are read unlocked; start cannot change them until m_pending clears.
        lock.unlock();
        fillPattern(m_id, m_pass, m_buffer, m_size, m_chunk);
        lock.lock();
        m_pending = false;
        m_changed.notify_all();
    }
}
