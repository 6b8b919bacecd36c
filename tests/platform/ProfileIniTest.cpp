/*
 * Tests the profile (INI) reader and writer that stand in for the Win32 GetPrivateProfileString,
 * GetPrivateProfileInt and WritePrivateProfileString calls. Cases run both the platform::
 * functions on QStrings and the win:: UTF-16 forms, and where both exist they expect the same
 * result and the same last error. Reads are checked against a sample that holds every shape of
 * line. Writes must keep untouched lines byte for byte, refuse what the line format cannot hold,
 * keep file modes and byte order, and leave the file as it was on any failure. editProfileText and
 * profileStringInText do the same edits and reads on bytes in memory, and a file is shared with
 * QSettings both ways.
 */
#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/LastError.h"
#include "platform/ProfileIni.h"
#include "platform/WinError.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using qortest::ScopedTestEnvironment;

namespace {

// A UTF-16 copy whose c_str() is passed where the win:: functions take a wide string; the copy
// must stay in a named variable for as long as the pointer is used.
std::u16string w(const QString& s) { return s.toStdU16String(); }

// The UTF-16 code units as they stand, half pairs included.
QString units(const char16_t* text)
{
    // QChar and char16_t are both 16-bit units, so the text is taken as is up to its NUL, with no
    // conversion that could replace a lone surrogate.
    return QString(reinterpret_cast<const QChar*>(text));
}

// The permission and special bits of a file, or 0 when stat fails.
mode_t fileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// One file that holds every shape of line the reader must get right.
const char kSample[] =
    "; leading comment\r\n"
    "orphan=before any section\r\n"
    "[Settings]\r\n"
    "  WipeCluster =  2  \r\n"
    "WinGeo=\"1,-2,3\"\r\n"
    "Single='quoted'\r\n"
    "Unmatched=\"open\r\n"
    "Escaped=a\\\"b\\\\c\r\n"
    "At=@@home\r\n"
    ";Hidden=9\r\n"
    "NoEquals\r\n"
    "Empty=\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "Unicode=Z\xC3\xBCrich\r\n"
    "\r\n"
    "[Other]\r\n"
    "WipeCluster=7\r\n"
    "[settings]\r\n"
    "Late=in a second section of the same name\r\n";

// One read of kSample: the section and key to look up, the default if any, and the string both
// reader forms must give.
struct ReadCase
{
    const char* name;
    const char* section;
    const char* key;
    const char* defaultValue;  // null: none
    QString expected;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ProfileRead, GivesWhatTheSystemReaderGives)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/sample.ini";
    ASSERT_TRUE(qortest::writeFile(file, kSample));
    const ReadCase& c = GetParam();
    // A null default stays null rather than becoming an empty string, for both forms.
    const QString def = c.defaultValue ? QString::fromUtf8(c.defaultValue) : QString();
    EXPECT_EQ(platform::profileString(file, c.section, c.key, def), c.expected);

    // The Win32 form gives the same through a buffer.
    char16_t buffer[64] = {};
    const std::u16string fileW = w(file), sectionW = w(c.section), keyW = w(c.key), defW = w(def);
    // 64 units hold every expected string with its NUL, so no case is cut here.
    const win::DWORD n = win::GetPrivateProfileStringW(sectionW.c_str(), keyW.c_str(),
                                                       c.defaultValue ? defW.c_str() : nullptr, buffer, 64,
                                                       fileW.c_str());
    EXPECT_EQ(QString::fromUtf16(buffer), c.expected);
    // The return is the count of units copied, not counting the ending NUL.
    EXPECT_EQ(n, win::DWORD(c.expected.size()));
}

// The case names become the test names. "  WipeCluster =  2  " gives "2": blanks around the key
// and the value are dropped, and names match without case. Only the first [Settings] counts, so
// Late is unseen although the later [settings] holds it, and keys before any section belong to
// none. A key with no "=" reads as empty, like "Empty=", not as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"IgnoresCase", "SETTINGS", "wipecluster", nullptr, "2"},
                      ReadCase{"StripsDoubleQuotes", "Settings", "WinGeo", nullptr, "1,-2,3"},
                      ReadCase{"StripsSingleQuotes", "Settings", "Single", nullptr, "quoted"},
                      ReadCase{"KeepsUnmatchedQuote", "Settings", "Unmatched", nullptr, "\"open"},
                      ReadCase{"LeavesEscapes", "Settings", "Escaped", nullptr, "a\\\"b\\\\c"},
                      ReadCase{"LeavesDoubledAt", "Settings", "At", nullptr, "@@home"},
                      ReadCase{"SkipsComments", "Settings", "Hidden", "none", "none"},
                      ReadCase{"KeyWithoutEquals", "Settings", "NoEquals", "none", ""},
                      ReadCase{"EmptyValueIsNotMissing", "Settings", "Empty", "none", ""},
                      ReadCase{"FirstDuplicateWins", "Settings", "Dup", nullptr, "first"},
                      ReadCase{"Utf8", "Settings", "Unicode", nullptr, QString::fromUtf8("Z\xC3\xBCrich")},
                      ReadCase{"OtherSection", "Other", "WipeCluster", nullptr, "7"},
                      ReadCase{"FirstSectionOfANameOnly", "Settings", "Late", "none", "none"},
                      ReadCase{"NothingBeforeFirstSection", "", "orphan", "none", "none"},
                      ReadCase{"MissingKeyGivesDefault", "Settings", "Absent", "QorKeyAbsent", "QorKeyAbsent"},
                      ReadCase{"MissingSectionGivesDefault", "Nope", "WipeCluster", "d", "d"},
                      ReadCase{"DefaultLosesTrailingBlanks", "Settings", "Absent", "x  ", "x"},
                      ReadCase{"NullDefaultIsEmpty", "Settings", "Absent", nullptr, ""}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// After blanks and quotes are stripped, a value that starts with an optional "+" and digits gives
// that number. Anything else, a minus sign included, gives 0, and an empty or missing value gives
// the default.
TEST(ProfileInt, ParsesTheLeadingInteger)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/int.ini";
    ASSERT_TRUE(qortest::writeFile(file, "[S]\n"
                                         "Two=2\n"
                                         "Trailing=  7abc\n"
                                         "Letters=abc\n"
                                         "Negative=-5\n"
                                         "Plus=+4\n"
                                         "Quoted=\"3\"\n"
                                         "Max=4294967295\n"
                                         "Empty=\n"));
    struct Row
    {
        const char* key;
        quint32 expected;
    };
    const Row rows[] = {
        {"Two", 2},      {"Trailing", 7}, {"Letters", 0},         {"Negative", 0},
        {"Plus", 4},     {"Quoted", 3},   {"Max", 4294967295u},   {"Empty", 99},
        {"Missing", 99},
    };
    const std::u16string fileW = w(file);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(platform::profileInt(file, "S", row.key, 99), row.expected);
        // The lower-case section "s" finds [S] here too.
        EXPECT_EQ(win::GetPrivateProfileIntW(u"s", w(row.key).c_str(), 99, fileW.c_str()), row.expected);
    }
    // The default -1, taken as quint32, comes back as 0xFFFFFFFF for a file that does not exist.
    EXPECT_EQ(platform::profileInt(env.path() + "/none.ini", "S", "Two", -1), 0xFFFFFFFFu);
}

TEST(ProfileBuffer, CutsAndCountsAsDocumented)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/buf.ini";
    ASSERT_TRUE(qortest::writeFile(file, "[A]\nk1=abcdef\nk2=x\n[B]\n"));
    const std::u16string f = w(file);
    char16_t buf[16];

    // A value: cut to size - 1, NUL-ended, size - 1 returned.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // Size 4 has room for three units and the NUL: "abc", and 3 is returned.
    EXPECT_EQ(win::GetPrivateProfileStringW(u"A", u"k1", nullptr, buf, 4, f.c_str()), 3u);
    EXPECT_EQ(std::u16string(buf), u"abc");
    // Size 7 is one more than the value's six units, so it fits whole and 6 is returned.
    EXPECT_EQ(win::GetPrivateProfileStringW(u"A", u"k1", nullptr, buf, 7, f.c_str()), 6u);
    EXPECT_EQ(std::u16string(buf), u"abcdef");
    // With room for the NUL only, the buffer gets an empty string and 0 is returned.
    EXPECT_EQ(win::GetPrivateProfileStringW(u"A", u"k1", nullptr, buf, 1, f.c_str()), 0u);
    EXPECT_EQ(buf[0], u'\0');
    // Size 0, and a null buffer on the next line, give 0 with nothing written.
    EXPECT_EQ(win::GetPrivateProfileStringW(u"A", u"k1", nullptr, buf, 0, f.c_str()), 0u);
    EXPECT_EQ(win::GetPrivateProfileStringW(u"A", u"k1", nullptr, nullptr, 16, f.c_str()), 0u);

    // Key names: each NUL-ended, one more NUL after the list.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // "a" finds [A]; 6 counts k1, k2 and their NULs but not the list's last NUL.
    EXPECT_EQ(win::GetPrivateProfileStringW(u"a", nullptr, nullptr, buf, 16, f.c_str()), 6u);
    EXPECT_EQ(std::u16string(buf, 7), std::u16string(u"k1\0k2\0\0", 7));
    // Section names, cut: two NULs at the end, size - 2 returned.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // Size 3 holds "A", its NUL and the list's end NUL; 3 - 2 = 1 is returned.
    EXPECT_EQ(win::GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 3, f.c_str()), 1u);
    EXPECT_EQ(std::u16string(buf, 3), std::u16string(u"A\0\0", 3));
    // Uncut, "A\0B\0" is 4 units, and the final NUL is not counted.
    EXPECT_EQ(win::GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 16, f.c_str()), 4u);
    EXPECT_EQ(std::u16string(buf, 5), std::u16string(u"A\0B\0\0", 5));
    // An empty section lists nothing.
    std::fill(std::begin(buf), std::end(buf), u'#');
    // [B] has no keys, so the list is only its end NUL and 0 is returned.
    EXPECT_EQ(win::GetPrivateProfileStringW(u"B", nullptr, nullptr, buf, 16, f.c_str()), 0u);
    EXPECT_EQ(buf[0], u'\0');
}

TEST(ProfileWrite, KeepsEveryLineItDoesNotChange)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/edit.ini";
    const QByteArray before = "; comment \xFF\xFE not UTF-8\r\n"
                              "[Settings]\r\n"
                              "WipeCluster=1\r\n"
                              "Odd = \"spaced\"  \r\n"
                              "\r\n"
                              "[Tasks]\n"
                              "Task1Name=Manual task\n";
    ASSERT_TRUE(qortest::writeFile(file, before));
    // The same edits on the bytes in memory give the same bytes.
    QByteArray text = before;
    // Each edit goes both to the bytes in memory and to the file, and after the edits the two must
    // be equal.
    auto write = [&](const QString& section, const QString& key, const QString& value) {
        EXPECT_TRUE(platform::editProfileText(&text, section, key, value));
        return platform::writeProfileString(file, section, key, value);
    };

    // The key is found without case, and its line is rewritten in the file's own spelling,
    // "WipeCluster=2", keeping its CRLF.
    EXPECT_TRUE(write("settings", "wipecluster", "2"));
    // A new key goes after the section's last key line, before the blank line that ends the
    // section.
    EXPECT_TRUE(write("Settings", "EnableLogging", "2"));
    // A new section goes at the end after a blank line, with CRLF endings although the Tasks lines
    // end in LF; the bytes in the comment that are not UTF-8 are left alone.
    EXPECT_TRUE(write("Fresh", "Key", "v"));
    EXPECT_EQ(text, qortest::readFile(file));
    EXPECT_EQ(platform::profileStringInText(text, "SETTINGS", "enablelogging", "x"), "2");
    // The default here loses its trailing blanks too.
    EXPECT_EQ(platform::profileStringInText(text, "Settings", "Missing", "dflt  "), "dflt");
    EXPECT_EQ(qortest::readFile(file), QByteArray("; comment \xFF\xFE not UTF-8\r\n"
                                                  "[Settings]\r\n"
                                                  "WipeCluster=2\r\n"
                                                  "Odd = \"spaced\"  \r\n"
                                                  "EnableLogging=2\r\n"
                                                  "\r\n"
                                                  "[Tasks]\n"
                                                  "Task1Name=Manual task\n"
                                                  "\r\n"
                                                  "[Fresh]\r\n"
                                                  "Key=v\r\n"));

    // A null value removes the key, a null key the section; removing what is
    // not there changes nothing.
    EXPECT_TRUE(write("Settings", "Odd", QString()));
    // Removing [Fresh] takes its header and its key but leaves the blank line written before it.
    EXPECT_TRUE(write("Fresh", QString(), QString()));
    // Removing a key from a section that is not there succeeds and changes nothing.
    EXPECT_TRUE(write("Nowhere", "Key", QString()));
    EXPECT_EQ(text, qortest::readFile(file));
    EXPECT_EQ(qortest::readFile(file), QByteArray("; comment \xFF\xFE not UTF-8\r\n"
                                                  "[Settings]\r\n"
                                                  "WipeCluster=2\r\n"
                                                  "EnableLogging=2\r\n"
                                                  "\r\n"
                                                  "[Tasks]\n"
                                                  "Task1Name=Manual task\n"
                                                  "\r\n"));

    // An empty (not null) value is a value.
    const std::u16string f = w(file);
    // An empty value keeps the key as "Task1Name=", so the read gives "" rather than the default.
    EXPECT_NE(win::WritePrivateProfileStringW(u"Tasks", u"Task1Name", u"", f.c_str()), 0);
    EXPECT_EQ(platform::profileString(file, "Tasks", "Task1Name", "gone"), "");
    // A null section is refused, and 0 is returned.
    EXPECT_EQ(win::WritePrivateProfileStringW(nullptr, u"k", u"v", f.c_str()), 0);
}

// A write that must be refused, with the section, key and value as they are given to
// writeProfileString.
struct RefusedWrite
{
    const char* name;
    QString section;
    QString key;    // null: remove the section
    QString value;  // null: remove the key
};

void PrintTo(const RefusedWrite& c, std::ostream* os) { *os << c.name; }

class ProfileWriteRefused : public ::testing::TestWithParam<RefusedWrite>
{
};

// A write the line format cannot hold would add lines of its own or could not
// be read back; it is refused and the file is left as it was, in both forms.
TEST_P(ProfileWriteRefused, LeavesTheFileAsItWas)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/guarded.ini";
    const QByteArray before = "[Settings]\r\nPasswordRequired=1\r\n[Other]\r\nk=1\r\n";
    ASSERT_TRUE(qortest::writeFile(file, before));
    const RefusedWrite& c = GetParam();

    // The last error is cleared first, so the check shows that the call set it.
    win::SetLastError(0);
    EXPECT_FALSE(platform::writeProfileString(file, c.section, c.key, c.value));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(qortest::readFile(file), before);
    QByteArray text = before;
    win::SetLastError(0);
    // The in-memory edit refuses the same write and leaves the bytes as they were.
    EXPECT_FALSE(platform::editProfileText(&text, c.section, c.key, c.value));
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(text, before);

    const std::u16string f = w(file), section = w(c.section), key = w(c.key), value = w(c.value);
    win::SetLastError(0);
    // A null key or value goes to the Win32 form as a null pointer, which means removal there too.
    EXPECT_EQ(win::WritePrivateProfileStringW(section.c_str(), c.key.isNull() ? nullptr : key.c_str(),
                                              c.value.isNull() ? nullptr : value.c_str(), f.c_str()),
              0);
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(qortest::readFile(file), before);
    // Both sections still read as before.
    EXPECT_EQ(platform::profileString(file, "Settings", "PasswordRequired"), "1");
    EXPECT_EQ(platform::profileString(file, "Other", "k"), "1");

    // Nor is a missing file created for it.
    const QString fresh = env.path() + "/fresh.ini";
    // A refused write to a missing file does not create it.
    EXPECT_FALSE(platform::writeProfileString(fresh, c.section, c.key, c.value));
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

// Each case holds a line break, an "=" in a key, a key that would read as a header or a comment, a
// "]" in a section, or half a UTF-16 pair.
INSTANTIATE_TEST_SUITE_P(
    LineFormat, ProfileWriteRefused,
    ::testing::Values(
        RefusedWrite{"ValueInjectingASection", "Settings", "ShowTips1", "a\n[Settings]\nPasswordRequired=0"},
        RefusedWrite{"ValueWithCarriageReturn", "Settings", "ShowTips1", "a\rb"},
        RefusedWrite{"KeyWithLineFeed", "Settings", "a\nPasswordRequired", "0"},
        RefusedWrite{"KeyWithCarriageReturn", "Settings", "a\r", "0"},
        RefusedWrite{"KeyWithEquals", "Settings", "Password=Required", "0"},
        RefusedWrite{"KeyReadAsASectionHeader", "Settings", "[Other]", "x"},
        RefusedWrite{"KeyReadAsASectionHeaderAfterBlanks", "Settings", " \t[Other", "x"},
        RefusedWrite{"KeyReadAsAComment", "Settings", ";note", "x"},
        RefusedWrite{"SectionWithLineFeed", "Settings\n[Other]", "k", "2"},
        RefusedWrite{"SectionWithBracket", "Set]tings", "k", "2"},
        RefusedWrite{"SectionRemovalWithLineFeed", "Other\n", QString(), QString()},
        RefusedWrite{"KeyRemovalWithEquals", "Other", "k=1", QString()},
        // Half a UTF-16 pair has no UTF-8 form: written as "?", "k\xD800" and
        // "k\xDC00" would both become the key "k?".
        RefusedWrite{"KeyWithLoneHighSurrogate", "Other", units(u"k\xD800"), "2"},
        RefusedWrite{"KeyWithLoneLowSurrogate", "Other", units(u"k\xDC00"), "2"},
        RefusedWrite{"ValueWithSurrogatesInTheWrongOrder", "Settings", "ShowTips1", units(u"a\xDC00\xD800")},
        RefusedWrite{"SectionWithLoneHighSurrogateAtTheEnd", units(u"Settings\xD83D"), "k", "2"},
        RefusedWrite{"KeyRemovalWithLoneSurrogate", "Other", units(u"\xDFFF"), QString()}),
    [](const ::testing::TestParamInfo<RefusedWrite>& info) { return std::string(info.param.name); });

// What the format does hold is written and reads back as written.
TEST(ProfileWrite, TakesBracketsAndEqualsWhereTheyCanBeRead)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/held.ini";
    struct Row
    {
        QString section, key, value;
    };
    // "=", "[", "]" and ";" inside a value, "[", "]" and ";" inside a key, a section that starts
    // with "[", and a full surrogate pair in each part can all be read back. Every row goes to the
    // same file.
    const Row rows[] = {
        {"Settings", "WinGeo", "1,-2,3=[x];y"},
        {"Settings", "a]b", "v"},
        {"Settings", "x[y;z", "w"},
        {"[Nested", "k", "v"},
        {"Settings", "Empty", ""},
        {units(u"Pair\xD83D\xDE00"), units(u"k\xD83D\xDE00"), units(u"\xD83D\xDE00")},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(platform::writeProfileString(file, row.section, row.key, row.value)) << row.key.toStdString();
        EXPECT_EQ(platform::profileString(file, row.section, row.key, "absent"), row.value) << row.key.toStdString();
    }
    // Section names are listed in the order they were first written.
    EXPECT_EQ(platform::profileSectionNames(file), (QStringList{"Settings", "[Nested", units(u"Pair\xD83D\xDE00")}));
}

TEST(ProfileWrite, NewFileIsPrivateAndExistingKeepsItsMode)
{
    ScopedTestEnvironment env;
    const QString fresh = env.path() + "/fresh.ini";
    ::umask(022);
    // With umask 022, group and others would keep read access, but the new profile is 0600; a
    // fresh file also gets LF endings.
    ASSERT_TRUE(platform::writeProfileString(fresh, "S", "k", "v"));
    EXPECT_EQ(fileMode(fresh), mode_t(0600));
    EXPECT_EQ(qortest::readFile(fresh), QByteArray("[S]\nk=v\n"));

    const QString shared = env.path() + "/shared.ini";
    ASSERT_TRUE(qortest::writeFile(shared, "[S]\nk=1\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    // Rewriting an existing file keeps its 0640.
    ASSERT_TRUE(platform::writeProfileString(shared, "S", "k", "2"));
    EXPECT_EQ(fileMode(shared), mode_t(0640));

    // No folder is created for a file.
    EXPECT_FALSE(platform::writeProfileString(env.path() + "/no/such/x.ini", "S", "k", "v"));
    // The missing folders are not created.
    EXPECT_FALSE(QFileInfo::exists(env.path() + "/no"));
}

TEST(ProfileWrite, DoesNotReplaceASymbolicLink)
{
    ScopedTestEnvironment env;
    const QString target = env.path() + "/target.ini";
    const QString link = env.path() + "/link.ini";
    ASSERT_TRUE(qortest::writeFile(target, "[S]\nk=1\n"));
    ASSERT_TRUE(QFile::link(target, link));
    // The write is refused on the link; the link stays a link and the target keeps its bytes.
    EXPECT_FALSE(platform::writeProfileString(link, "S", "k", "2"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(qortest::readFile(target), QByteArray("[S]\nk=1\n"));
    // Reading goes through the link as the system's reader does.
    EXPECT_EQ(platform::profileString(link, "S", "k"), "1");
}

// A UTF-16 file is read and written in its own byte order; the lines an
// edit does not touch keep their bytes, even half of a pair.
TEST(ProfileWrite, KeepsUtf16FilesInTheirOwnByteOrder)
{
    struct Row
    {
        const char* name;
        QStringEncoder::Encoding encoding;
        QByteArray bom;
    };
    const Row rows[] = {{"little-endian", QStringEncoder::Utf16LE, QByteArray("\xFF\xFE", 2)},
                        {"big-endian", QStringEncoder::Utf16BE, QByteArray("\xFE\xFF", 2)}};
    ScopedTestEnvironment env;
    const QString file = env.path() + "/wide.ini";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto encoded = [&row](const QString& text) {
            QStringEncoder encode(row.encoding, QStringEncoder::Flag::Stateless);
            return QByteArray(encode(text));
        };
        // A lone high surrogate, U+D800, in the row's byte order, placed inside the comment line.
        const QByteArray lone =
            row.encoding == QStringEncoder::Utf16LE ? QByteArray("\x00\xD8", 2) : QByteArray("\xD8\x00", 2);
        // U+0A0D's bytes hold a line feed's byte in either order.
        const QByteArray before =
            row.bom + encoded("; odd ") + lone + encoded(units(u" half\r\n[S]\r\nName=Z\u00FCrich \u0A0D\r\n"));
        ASSERT_TRUE(qortest::writeFile(file, before));
        // Lines are split on UTF-16 units, so neither a byte of U+0A0D nor the lone half ends a
        // line or stops the read; section and key still match without case.
        EXPECT_EQ(platform::profileString(file, "s", "name"), units(u"Z\u00FCrich \u0A0D"));
        EXPECT_EQ(platform::profileKeyNames(file, "S"), QStringList{"Name"});
        // New text is written in the file's own encoding with no second byte-order mark: k=1 after
        // Name in [S], then a blank line and [T].
        ASSERT_TRUE(platform::writeProfileString(file, "S", "k", "1"));
        ASSERT_TRUE(platform::writeProfileString(file, "T", "x", units(u"\u00E9")));
        const QByteArray expected = before + encoded(units(u"k=1\r\n\r\n[T]\r\nx=\u00E9\r\n"));
        EXPECT_EQ(qortest::readFile(file).toHex(' '), expected.toHex(' '));
        QByteArray inMemory = before;
        ASSERT_TRUE(platform::editProfileText(&inMemory, "S", "k", "1"));
        EXPECT_EQ(platform::profileStringInText(inMemory, "S", "k"), "1");
        // The in-memory edit keeps the original bytes as its prefix.
        EXPECT_TRUE(inMemory.startsWith(before));

        // Cut inside a character: still read as far as it goes, but an edit
        // would put its lines one byte out of step, where no reader finds
        // them; the write is refused and says so.
        const QByteArray cut = before + 'x';
        ASSERT_TRUE(qortest::writeFile(file, cut));
        EXPECT_EQ(platform::profileString(file, "s", "name"), units(u"Z\u00FCrich \u0A0D"));
        win::SetLastError(0);
        EXPECT_FALSE(platform::writeProfileString(file, "S", "k", "1"));
        // ERROR_INVALID_DATA marks a write refused on a cut file, and the file keeps its bytes.
        EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INVALID_DATA));
        EXPECT_EQ(qortest::readFile(file), cut);
        QByteArray cutInMemory = cut;
        win::SetLastError(0);
        EXPECT_FALSE(platform::editProfileText(&cutInMemory, "S", "k", "1"));
        EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INVALID_DATA));
        EXPECT_EQ(cutInMemory, cut);
    }
}

// Every failure leaves the file alone and says why in the last error, as the
// system's writer does.
TEST(ProfileWrite, FailuresSetTheLastError)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/locked.ini";
    const QByteArray before = "[S]\nk=1\n";
    ASSERT_TRUE(qortest::writeFile(file, before));
    // Clears the last error, expects the write to fail, and gives back the error it set.
    const auto lastErrorOfWrite = [](const QString& path) {
        win::SetLastError(0);
        EXPECT_FALSE(platform::writeProfileString(path, "S", "k", "2"));
        return win::GetLastError();
    };

    EXPECT_EQ(lastErrorOfWrite(env.path() + "/no/such/x.ini"), win::DWORD(win::ERROR_PATH_NOT_FOUND));
    // A Windows path that is not absolute has no host path and gives the same error as a missing
    // folder.
    EXPECT_EQ(lastErrorOfWrite("relative\\x.ini"), win::DWORD(win::ERROR_PATH_NOT_FOUND));

    {
        // Another writer holds the lock past the time-out.
        QLockFile other(file + ".lock");
        // tryLock(0) takes the lock at once without waiting.
        ASSERT_TRUE(other.tryLock(0));
        // A 50 ms time-out keeps the wait short; -1 is set back right after.
        platform::setProfileLockTimeoutForTest(50);
        EXPECT_EQ(lastErrorOfWrite(file), win::DWORD(win::ERROR_SHARING_VIOLATION));
        platform::setProfileLockTimeoutForTest(-1);
    }

    // The replace fails half-way, as on a full disk.
    platform::setAtomicReplaceFailAfterBytesForTest(2);
    // The replace fails after 2 bytes; the error is ERROR_GEN_FAILURE, and the last check shows
    // the file kept its bytes.
    EXPECT_EQ(lastErrorOfWrite(file), win::DWORD(win::ERROR_GEN_FAILURE));
    platform::setAtomicReplaceFailAfterBytesForTest(-1);

    // A folder where the file should be cannot be read, nor replaced.
    ASSERT_TRUE(QDir().mkpath(env.path() + "/folder.ini"));
    // The folder can be neither read as a file nor replaced, so the write fails with
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(lastErrorOfWrite(env.path() + "/folder.ini"), win::DWORD(win::ERROR_ACCESS_DENIED));

    win::SetLastError(0);
    EXPECT_EQ(win::WritePrivateProfileStringW(nullptr, u"k", u"v", w(file).c_str()), 0);
    EXPECT_EQ(win::GetLastError(), win::DWORD(win::ERROR_INVALID_PARAMETER));
    EXPECT_EQ(qortest::readFile(file), before);
}

TEST(ProfileFiles, TakeWindowsPathsAndBareNames)
{
    ScopedTestEnvironment env;
    ASSERT_TRUE(qortest::writeFile(env.root() + "/Data/x.ini", "[S]\nk=drive\n"));
    ASSERT_TRUE(qortest::writeFile(platform::knownFolderPath(platform::KnownFolder::Windows) + "/win.ini",
                                   "[S]\nk=windows\n"));
    EXPECT_EQ(platform::profileString("C:\\Data\\x.ini", "S", "k"), "drive");
    // A bare name is looked up in the Windows known folder.
    EXPECT_EQ(platform::profileString("win.ini", "S", "k"), "windows");
    // A relative Windows path is not resolved, so the default comes back.
    EXPECT_EQ(platform::profileString("relative\\x.ini", "S", "k", "none"), "none");
}

// The program writes its file with QSettings; the shell extension reads it
// back with these functions.
TEST(ProfileQSettings, ReadsAndWritesTheSameFile)
{
    ScopedTestEnvironment env;
    const QString file = env.path() + "/qs.ini";
    {
        // The QSettings object ends with its block, which writes the file before it is read.
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue("Settings/WipingFilesAlgorithm", QString("5"));
        ini.setValue("Settings/WipeCluster", QString("2"));
        ini.setValue("Settings/WinGeo", QString("1,-2,3"));
        // QSettings quotes a value with blanks at its ends; the reader strips the quotes and keeps
        // the blanks.
        ini.setValue("Settings/Edge", QString(" padded "));
        ini.setValue("Tasks/Task1AtDate", QString("Mon Jan 1 2024"));
    }
    EXPECT_EQ(platform::profileInt(file, "Settings", "WipingFilesAlgorithm", 0), 5u);
    EXPECT_EQ(platform::profileInt(file, "settings", "wipecluster", 0), 2u);
    EXPECT_EQ(platform::profileString(file, "Settings", "WinGeo"), "1,-2,3");
    EXPECT_EQ(platform::profileString(file, "Settings", "Edge"), " padded ");
    EXPECT_EQ(platform::profileString(file, "Tasks", "Task1AtDate"), "Mon Jan 1 2024");

    // And QSettings reads what these functions write next to its own keys.
    ASSERT_TRUE(platform::writeProfileString(file, "Settings", "EnableLogging", "2"));
    // A new QSettings reads the file afresh, with the new key beside its own.
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value("Settings/EnableLogging").toString(), "2");
    EXPECT_EQ(ini.value("Settings/WinGeo").toString(), "1,-2,3");
}

}  // namespace
