#include "common/Console.h"

#include <cstdio>
#include <mutex>

namespace Console {

namespace {

void print(const QString& line, std::FILE* stream)
{
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8();
    std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void printLine(const QString& line)
{
    print(line, stdout);
}

void printErrorLine(const QString& line)
{
    print(line, stderr);
}

} // namespace Console
