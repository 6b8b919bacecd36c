// A child process for the registry's multi-process test: waits until a start
// file exists, then sets <count> REG_DWORD values "<prefix><i>" = i in
// HKCU\Software\Race, one locked read-modify-write each. It inherits the
// test's world (QOR_ROOT, HOME, ...) through the environment.

#include "platform/Registry.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <prefix> <count> <start file>\n", argv[0]);
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    const QString startFile = QString::fromLocal8Bit(argv[3]);
    for (int waited = 0; !QFile::exists(startFile); ++waited) {
        if (waited > 10000)
            return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < count; ++i) {
        win::HKEY key = nullptr;
        win::LONG rc = win::RegCreateKeyExW(win::HKEY_CURRENT_USER, QStringLiteral("Software\\Race"), 0,
                                            win::KEY_SET_VALUE, &key, nullptr);
        if (rc != win::ERROR_SUCCESS) {
            std::fprintf(stderr, "create: %d\n", int(rc));
            return 1;
        }
        char data[4];
        qToLittleEndian<quint32>(quint32(i), data);
        rc = win::RegSetValueExW(key, prefix + QString::number(i), win::REG_DWORD,
                                 reinterpret_cast<const win::BYTE*>(data), 4);
        win::RegCloseKey(key);
        if (rc != win::ERROR_SUCCESS) {
            std::fprintf(stderr, "set: %d\n", int(rc));
            return 1;
        }
    }
    return 0;
}
