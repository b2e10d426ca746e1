// SPDX-License-Identifier: MIT

#pragma once

// Work that needs a process of its own: fresh namespaces, lower limits or
// fewer privileges, all of which end with the child.

#include <QByteArray>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a forked child, whose namespaces and limits die with it, and
// returns what it reported; empty with ok false when it did not end normally.
inline QByteArray inChild(const std::function<QByteArray()> &work, bool &ok)
{
    ok = false;
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        // The test library's crash handlers belong to the parent; here a
        // crash just ends the child.
        for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            std::signal(signal, SIG_DFL);
        ::close(channel[0]);
        QByteArray report;
        try {
            report = work();
        } catch (...) {
            ::_exit(3);
        }
        const bool sent = ::write(channel[1], report.constData(), size_t(report.size())) ==
                          ssize_t(report.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[256];
    for (ssize_t got; child > 0 && (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ok = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
    return ok ? report : QByteArray();
}
