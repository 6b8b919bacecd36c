/*
 * Method 2 as an AbstractAlgo: three passes, each filled through fillPass under WIPE_DOD_3.
 */
#include "engine/wipe/DOD3Algo.h"

#include <QCoreApplication>

QString DOD3Algo::rawName() { return QStringLiteral("DoD 5220.22-M (3)"); }

QString DOD3Algo::displayName()
{
    // Translated on the first call and cached.
    if (m_displayName.isEmpty())
        m_displayName = QCoreApplication::translate("DOD3Algo", "DoD 5220.22-M (3)");
    return m_displayName;
}

int DOD3Algo::passes() { return 3; }

bool DOD3Algo::fill(int pass, unsigned char* buffer, int size, unsigned chunk)
{
    return fillPass(WIPE_DOD_3, pass, buffer, size, chunk);
}
