#include "WipeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace wipetest {

bool makeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray readAll(int fd)
{
    QByteArray out;
    char buf[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t r = ::pread(fd, buf, sizeof buf, offset);
        if (r <= 0)
            break;
        out.append(buf, int(r));
        offset += r;
    }
    return out;
}

QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray sampleData(int size, char seed)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + (i * 7) % 23);
    return data;
}

}  // namespace wipetest
