#pragma once

#include <QString>
#include <QtGlobal>

// One named stream of a file (a "user.*" extended attribute).
struct StreamEntry
{
    quint64 size = 0;  // bytes
    QString name;      // ":" and what follows "user." in the attribute's name, e.g. ":Zone.Identifier"
};
