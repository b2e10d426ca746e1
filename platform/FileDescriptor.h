// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>
#include <sys/types.h>

// Reads and writes on a file descriptor that go on when a signal interrupts
// them: a batch fed through a pipe must not fail because a signal arrived.

// Reads up to `size` bytes into `data`. Returns what read(2) returns: the
// count read, 0 at the end, or -1 with errno set.
ssize_t ReadSome(int fd, char *data, std::size_t size);

// Writes all `size` bytes, in as many writes as it takes. Returns 0, or the
// errno of the write that failed (EIO for one that took nothing).
int WriteAll(int fd, const char *data, std::size_t size);

// The message of a read or write that failed with `error`, where no wording
// of its own fits.
QString InOutErrorText(int error);
