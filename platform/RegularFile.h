// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <sys/types.h>

// A file opened for reading only if it is a regular file. It is opened
// non-blocking, so that a pipe named by mistake cannot hang the program, and
// then refused unless fstat(2) calls it regular: a folder, a device or a pipe
// has no bounded content to read. The descriptor is closed with the object.
class TRegularFile final {
public:
    enum class TFailure {
        None,
        System,     // open(2) or fstat(2) failed: Error() says why
        Folder,     // the name is a folder
        NotRegular, // a pipe, a device or a socket
    };

    explicit TRegularFile(const QString &fileName);
    TRegularFile(const TRegularFile &) = delete;
    TRegularFile &operator=(const TRegularFile &) = delete;
    ~TRegularFile();

    TFailure Failure() const { return m_failure; }
    // The errno of a System failure.
    int Error() const { return m_error; }
    int Fd() const { return m_fd; }
    // The size fstat(2) gave when the file was opened.
    off_t Size() const { return m_size; }

    // Closes the file now; returns 0 or the errno of close(2).
    int Close();

private:
    int m_fd = -1;
    TFailure m_failure = TFailure::None;
    int m_error = 0;
    off_t m_size = 0;
};
