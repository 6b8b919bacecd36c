/*
 * Shared behaviour for the method objects: a cached raw name, the rand-based byte source, and
 * fillPass, which fills a method's pass through fillWipePass with that source.
 */
#include "engine/wipe/AbstractAlgo.h"

#include "engine/wipe/WipePatterns.h"
#include "platform/CRand.h"

AbstractAlgo::~AbstractAlgo() = default;

QString AbstractAlgo::name()
{
    if (m_name.isEmpty())
        m_name = rawName();
    return m_name;
}

bool AbstractAlgo::fillRandomBytes(unsigned char* buffer, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        buffer[i] = static_cast<unsigned char>(platform::crtRand() & 0xFF);
    return true;
}

bool AbstractAlgo::fillPass(WipeAlgorithmId id, int pass, unsigned char* buffer, int size, unsigned chunk)
{
    // Refused before the casts to unsigned, where -1 would turn into a huge count.
    if (pass < 0 || size < 0)
        return false;
    return fillWipePass(wipePass(id, static_cast<unsigned>(pass)), buffer, static_cast<quint64>(size), chunk,
                        &AbstractAlgo::fillRandomBytes);
}
