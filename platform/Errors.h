// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Every error the program reports to the user is one of these; the message is
// what the user reads, before the full-stop rule is applied.
class EAppError : public std::exception {
public:
    explicit EAppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}

    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a valid 32-bit integer. Where it is a cell of the income
// table, Month and Kind (1-based) name it; 0 otherwise.
class EConvertError final : public EAppError {
public:
    explicit EConvertError(QString message, int month = 0, int kind = 0)
        : EAppError(std::move(message)), m_month(month), m_kind(kind)
    {}

    int Month() const noexcept { return m_month; }
    int Kind() const noexcept { return m_kind; }

private:
    int m_month;
    int m_kind;
};

// A sum of the calculation that leaves the signed 32-bit range.
class ERangeError final : public EAppError {
public:
    using EAppError::EAppError;
};

// A file that cannot be opened, read, written or closed: a salary file, a
// rules file, a saved table. ErrorNumber is the system's error behind it, 0
// where there is none; NotRegularFile tells a folder, pipe or device apart
// from a file that was denied.
class EInOutError final : public EAppError {
public:
    explicit EInOutError(QString message, int errorNumber = 0, bool notRegularFile = false)
        : EAppError(std::move(message)), m_errorNumber(errorNumber),
          m_notRegularFile(notRegularFile)
    {}

    int ErrorNumber() const noexcept { return m_errorNumber; }
    bool NotRegularFile() const noexcept { return m_notRegularFile; }

private:
    int m_errorNumber;
    bool m_notRegularFile;
};

// A text that a file's code page cannot carry.
class EEncodingError final : public EAppError {
public:
    using EAppError::EAppError;
};

// A statement of incomes and tax (справка о доходах) that cannot be read:
// the file cannot be opened, is not one, or breaks its format. The message
// names the file and the element (and attribute) at fault.
class EStatementError final : public EAppError {
public:
    using EAppError::EAppError;
};

// The print system cannot take the job: no printer, a printer that cannot be
// opened, or a job already under way.
class EPrinter final : public EAppError {
public:
    using EAppError::EAppError;
};
