#include "engine/wipe/ScrubbedBuffer.h"

#include <cstdlib>
#include <cstring>

#include <string.h>

ScrubbedBuffer::ScrubbedBuffer(std::size_t size)
    : m_size((size + kAlignment - 1) / kAlignment * kAlignment),
      m_data(m_size == 0 ? nullptr : static_cast<unsigned char*>(std::aligned_alloc(kAlignment, m_size)))
{
    if (m_data)
        std::memset(m_data, 0, m_size);
}

ScrubbedBuffer::~ScrubbedBuffer()
{
    if (!m_data)
        return;
    // A plain memset right before free may be dropped by the optimiser as a
    // dead store; this one may not.
    ::explicit_bzero(m_data, m_size);
    std::free(m_data);
}
