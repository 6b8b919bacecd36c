// A stand-in for the helper agent, run by the engine's tests as
// "QorAgent.exe <switch>". What it does is set by files in the folder that
// QOR_STUB_AGENT_DIR names:
//   calls        gets one line per run: the switch
//   fds          rewritten at every run: the numbers of the descriptors
//                above 2 that the stub found open at its start, one a line
//   hang         when present, the stub sleeps until it is killed
//   <result>     when present ("936ui736", "874ui123", "456ui123"), copied
//                into the exchange folder as the agent's list
// and it copies the exclusion file "819ui752", when the exchange folder
// holds one, to "819ui752.seen" (absent there when there was none).

#include "platform/KnownFolders.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    if (file.open(mode))
        file.write(bytes);
}

// The descriptors above 2 open at the start, read before anything of the
// stub's own is opened (the listing's own descriptor left out).
QByteArray inheritedDescriptors()
{
    QByteArray numbers;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return "unknown\n";
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != ::dirfd(folder))
            numbers += QByteArray::number(fd) + '\n';
    }
    ::closedir(folder);
    return numbers;
}

// Adds a line to a control file in one step: a test that waits for the file
// may end the stub at any moment, and must never find it made but still
// empty.
void appendAtOnce(const QString& path, const QByteArray& line)
{
    const QString temporary = path + QStringLiteral(".new");
    write(temporary, readAll(path) + line);
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}

}  // namespace

int main(int argc, char** argv)
{
    const QByteArray inherited = inheritedDescriptors();
    const QString control = QFile::decodeName(qgetenv("QOR_STUB_AGENT_DIR"));
    if (control.isEmpty() || argc < 2)
        return 2;
    write(control + "/fds", inherited);
    const QByteArray switchText(argv[1]);
    appendAtOnce(control + "/calls", switchText + '\n');
    const QString exchange = platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow) + "/QOR";
    if (QFile::exists(exchange + "/819ui752"))
        write(control + "/819ui752.seen", readAll(exchange + "/819ui752"));
    if (QFile::exists(control + "/hang")) {
        for (;;)
            ::sleep(60);
    }
    const char* result = switchText == "/LoaiKuc"   ? "936ui736"
                         : switchText == "/LoaiFIT" ? "874ui123"
                         : switchText == "/Duoc"    ? "456ui123"
                                                    : nullptr;
    if (result && QFile::exists(control + '/' + result))
        write(exchange + '/' + result, readAll(control + '/' + result));
    return 0;
}
