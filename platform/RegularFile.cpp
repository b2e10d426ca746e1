// SPDX-License-Identifier: MIT

#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

TRegularFile::TRegularFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    m_fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        m_failure = TFailure::System;
        m_error = errno;
        return;
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
        m_failure = TFailure::System;
        m_error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        m_failure = TFailure::Folder;
    } else if (!S_ISREG(status.st_mode)) {
        m_failure = TFailure::NotRegular;
    } else {
        m_size = status.st_size;
        return;
    }
    ::close(std::exchange(m_fd, -1));
}

TRegularFile::~TRegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int TRegularFile::Close()
{
    if (m_fd < 0)
        return 0;
    return ::close(std::exchange(m_fd, -1)) == 0 ? 0 : errno;
}
