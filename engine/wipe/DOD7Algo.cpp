/*
 * Method 3 as an AbstractAlgo: seven passes, each filled through fillPass under WIPE_DOD_7.
 */
#include "engine/wipe/DOD7Algo.h"

#include <QCoreApplication>

QString DOD7Algo::rawName() { return QStringLiteral("DoD 5200.28-STD (7)"); }

QString DOD7Algo::displayName()
{
    // Translated on the first call and cached.
    if (m_displayName.isEmpty())
        m_displayName = QCoreApplication::translate("DOD7Algo", "DoD 5200.28-STD (7)");
    return m_displayName;
}

int DOD7Algo::passes() { return 7; }

bool DOD7Algo::fill(int pass, unsigned char* buffer, int size, unsigned chunk)
{
    return fillPass(WIPE_DOD_7, pass, buffer, size, chunk);
}
