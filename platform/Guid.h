#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace platform {

// A COM GUID. Text form as StringFromGUID2 writes it:
// "{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}" (braces, upper-case hex).
struct Guid
{
    quint32 data1 = 0;
    quint16 data2 = 0;
    quint16 data3 = 0;
    std::array<quint8, 8> data4{};

    // Accepts the braced form in either letter case; false (and *out
    // untouched) on anything else. out may be null to only check the text.
    static bool parse(const QString& text, Guid* out);
    // Parses text that the program itself supplies; a bad text gives the
    // null GUID.
    static Guid fromString(const QString& text);

    QString toString() const;
    // StringFromGUID2: writes the text and its NUL into buffer; returns the
    // characters written including the NUL, or 0 when capacity is too small
    // (39 characters are needed).
    int toBuffer(char16_t* buffer, int capacity) const;

    bool isNull() const;
    friend bool operator==(const Guid& a, const Guid& b)
    {
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && a.data4 == b.data4;
    }
    friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }
};

}  // namespace platform
