// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <cstddef>

// Bytes read block by block: a file, bytes in memory or a file of an archive.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Up to `size` bytes into `data`; 0 at the end. Throws what the source's
    // owner makes of a failure.
    virtual std::size_t Read(char *data, std::size_t size) = 0;
    // The whole size, or -1 where it is not known beforehand.
    virtual qint64 Size() const { return -1; }
    // Moves to `offset` from the start; false where the source cannot.
    virtual bool Seek(qint64 /*offset*/) { return false; }
};
