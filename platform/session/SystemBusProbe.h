#pragma once

// Whether the system bus answers at all, asked without the D-Bus library.
// The library's connection waits for the bus's first answer without a
// time-out: a socket that accepts and never replies would hold the thread
// that connects (and Qt's own D-Bus thread, which the process waits for at
// its end) for ever. So the program knocks first: it connects to the bus's
// socket and starts the authentication that every client starts, and takes
// the bus as there only when a line comes back in time.

#include <QByteArray>

namespace platform {

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the well-known
// socket.
QByteArray systemBusAddress();

// How the knock went.
enum class BusProbe {
    Answered,  // a line came back: the bus talks
    Silent,    // no socket there, refused, or no answer within the time
    Unprobed,  // no Unix socket path or abstract name to knock at
};

// Knocks at the first Unix-socket address of `address` ("unix:path=..." or
// "unix:abstract=...", values %-escaped as D-Bus addresses are); waits at
// most `timeoutMs` in all.
BusProbe probeBus(const QByteArray& address, int timeoutMs);

}  // namespace platform
