// SPDX-License-Identifier: MIT

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

ssize_t ReadSome(int fd, char *data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

int WriteAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

QString InOutErrorText(int error)
{
    return QStringLiteral("I/O error %1").arg(error);
}
