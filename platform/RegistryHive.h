#pragma once

// The text form of a hive: the Windows registry export format
// ("Windows Registry Editor Version 5.00"), so a person can read and edit a
// hive file and a test fixture is simply such a file.
//
//   [HKEY_CURRENT_USER\Software\X]      one section per key, parents first
//   "name"="text"                       REG_SZ (\\ and \" escaped)
//   @="text"                            the default value
//   "n"=dword:0000000a                  REG_DWORD
//   "n"=hex:01,02                       REG_BINARY
//   "n"=hex(0):  hex(1):  hex(2):  hex(7):  hex(b):  hex(N):   any type
//
// Long hex data is wrapped with a "\" at the end of the line. Values keep
// their exact bytes: a REG_SZ whose bytes are not one clean NUL-terminated
// line of text is written as hex(1):, a REG_DWORD of another size than four
// bytes as hex(4):. Files are written in UTF-8 with LF line ends; UTF-8 (with
// or without BOM) and UTF-16 (LE or BE) with a BOM are read, CR LF too.

#include "platform/RegistryNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class RegistryHive
{
public:
    // rootName is the hive's long root name ("HKEY_CURRENT_USER"); sections
    // under it (or its short form, "HKCU") are read. Whatever the text holds
    // that cannot be read (an unknown encoding, bytes that are not UTF-8, a
    // line not understood, a section of another root, a value continued into
    // a section header, a key path deeper than the registry allows, a key
    // or value name that a write would refuse: too long, a control
    // character, a lone surrogate) is skipped and described in *problems
    // (may be null); the rest still counts. A text with problems was not
    // read whole: writing the tree back would lose what was skipped. Reading
    // takes time in proportion to the text.
    static RegistryNode parse(const QByteArray& fileData, const QString& rootName, QStringList* problems = nullptr);

    // The file text of a whole hive, parents before their subkeys. A key
    // gets a section when it holds values or has no subkeys (an empty key
    // must survive the round trip); a key with subkeys and no values comes
    // back from its subkeys' sections. The root gets one only when it holds
    // values. Whatever parse reads without problems, serialize writes so
    // that parse reads the same tree again.
    static QByteArray serialize(const RegistryNode& root, const QString& rootName);
};

}  // namespace platform
