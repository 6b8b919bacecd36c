#pragma once

#include <cstddef>

// The write buffer of one overwrite, shared by both wipers: page-aligned (as
// direct I/O wants of memory), zeroed when it is made and scrubbed again
// before it is given back, so no pattern or random state lingers in freed
// memory. data() is null when the memory could not be had.
class ScrubbedBuffer
{
public:
    // Memory alignment, and the granule the size is rounded up to.
    static constexpr std::size_t kAlignment = 4096;

    explicit ScrubbedBuffer(std::size_t size);
    ~ScrubbedBuffer();
    ScrubbedBuffer(const ScrubbedBuffer&) = delete;
    ScrubbedBuffer& operator=(const ScrubbedBuffer&) = delete;

    unsigned char* data() const { return m_data; }
    // The usable size: at least what was asked for, a whole number of pages.
    std::size_t size() const { return m_data ? m_size : 0; }

private:
    std::size_t m_size;
    unsigned char* m_data;
};
