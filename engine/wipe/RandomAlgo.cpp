/*
 * Gives the single-pass pseudo-random method its raw and cached translated names. Its one pass is
 * filled through fillPass with WIPE_PSEUDO_RANDOM.
 */
#include "engine/wipe/RandomAlgo.h"

#include <QCoreApplication>

QString RandomAlgo::rawName() { return QStringLiteral("Pseudo-random"); }

QString RandomAlgo::displayName()
{
    if (m_displayName.isEmpty())
        m_displayName = QCoreApplication::translate("RandomAlgo", "Pseudo-random");
    return m_displayName;
}

int RandomAlgo::passes() { return 1; }

bool RandomAlgo::fill(int pass, unsigned char* buffer, int size, unsigned chunk)
{
    return fillPass(WIPE_PSEUDO_RANDOM, pass, buffer, size, chunk);
}
