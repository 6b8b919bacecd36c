/*
 * The zero method's class form: its name and its single pass are fixed, and each fill uses method
 * 0.
 */
#include "engine/wipe/ZeroAlgo.h"

#include <QCoreApplication>

QString ZeroAlgo::rawName() { return QStringLiteral("Zeros"); }

QString ZeroAlgo::displayName()
{
    // Translated on the first call only, then served from m_displayName.
    if (m_displayName.isEmpty())
        m_displayName = QCoreApplication::translate("ZeroAlgo", "Zero");
    return m_displayName;
}

int ZeroAlgo::passes() { return 1; }

bool ZeroAlgo::fill(int pass, unsigned char* buffer, int size, unsigned chunk)
{
    return fillPass(WIPE_ZEROS, pass, buffer, size, chunk);
}
