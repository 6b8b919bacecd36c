/*
 * Gives the Gutmann method its names, 35 passes and per-pass fill, which goes through fillPass
 * with WIPE_GUTMANN.
 */
#include "engine/wipe/PeterGutmannAlgo.h"

#include <QCoreApplication>

QString PeterGutmannAlgo::rawName() { return QStringLiteral("Peter Gutmann (35)"); }

QString PeterGutmannAlgo::displayName()
{
    // The translation is looked up on the first call and cached in m_displayName.
    if (m_displayName.isEmpty())
        m_displayName = QCoreApplication::translate("PeterGutmannAlgo", "Peter Gutmann (35)");
    return m_displayName;
}

int PeterGutmannAlgo::passes() { return 35; }

bool PeterGutmannAlgo::fill(int pass, unsigned char* buffer, int size, unsigned chunk)
{
    return fillPass(WIPE_GUTMANN, pass, buffer, size, chunk);
}
