// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

class EInOutError;

// The one way the programs read a file from disk and write one back. Failures
// throw EInOutError with the message users are shown for a file
// (FileErrorText) and the error number behind it.

// The message of a failed open, read, write or close of `fileName`:
// "The specified file was not found", "Invalid file name - …", "Too many open
// files", "File access denied", "Disk full", or "I/O error N".
QString FileErrorText(int error, const QString &fileName);

// The same failure in the words of the readers and writers that speak
// Russian: whether the name was a folder, a pipe, a device, a socket or a
// symbolic link, or too long, or the disk full.
QString RussianFileErrorText(const EInOutError &error, const QString &fileName);

// Runs `save`, which writes `fileName`, and throws a failure of the file
// again worded in Russian: "Файл не сохранен: нет доступа к файлу «…»". For
// the files the windows save beside the salary file, whose save keeps the
// messages its users know.
void SaveFileInRussian(const QString &fileName, const std::function<void()> &save);

// A regular file read block by block, never further than the size it had
// when opened. A folder, a pipe, a device or a socket is refused at once.
class TRegularFileReader final {
public:
    explicit TRegularFileReader(const QString &fileName);
    TRegularFileReader(const TRegularFileReader &) = delete;
    TRegularFileReader &operator=(const TRegularFileReader &) = delete;
    ~TRegularFileReader();

    qint64 Size() const { return m_size; }
    // Up to `size` bytes into `data`; 0 at the end.
    std::size_t Read(char *data, std::size_t size);
    // Moves to `offset` from the start; false where it is past the size.
    bool Seek(qint64 offset);

private:
    QString m_fileName;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_left = 0;
};

// Reads a regular file, never further than the size it had when opened, in
// blocks handed to `feed`, which returns false to stop early. A folder, a
// pipe, a device or a socket is refused at once ("File access denied") rather
// than waited on or read without end.
void ReadRegularFile(const QString &fileName,
                     const std::function<bool(const char *data, std::size_t size)> &feed);

// Reads standard input to its end, as a pipe's writer expects, in blocks
// handed to `feed`, which is always given every block; a stream longer than
// `maxBytes` is refused with EFBIG once it goes past them.
void ReadStandardInput(qint64 maxBytes,
                       const std::function<void(const char *data, std::size_t size)> &feed);

// The whole of a regular file of at most `maxSize` bytes; a larger one is
// refused with EFBIG before it is read.
QByteArray ReadRegularFileWhole(const QString &fileName, qint64 maxSize);

// Writes the file whole or not at all: the bytes go to a new file beside it
// that takes its place only once every byte is written. Only a regular file
// is ever replaced: a folder, a pipe, a device or a symbolic link keeps its
// place and the save is refused ("File access denied"); a link put in the
// name's place while the file is written is replaced itself, never what it
// points to.
void WriteFileWhole(const QString &fileName, const QByteArray &bytes);
