// SPDX-License-Identifier: MIT

// Writes an employer's 6-НДФЛ of N invented people to standard output, a
// statement at a time, for bench/statements-vs-xmllint.sh.
//
//   monthtax-generate-statements 100000 > calculation.xml

#include "platform/FileDescriptor.h"
#include "tests/support/StatementFiles.h"

#include <QByteArray>
#include <QStringEncoder>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    const int people = argc > 1 ? std::atoi(argv[1]) : 10'000;
    QStringEncoder encode("windows-1251");
    QByteArray out = encode(employerCalculationHead());
    for (int person = 0; person < people; ++person) {
        out += encode(employerStatement(person));
        if (out.size() > (1 << 20)) {
            if (WriteAll(STDOUT_FILENO, out.constData(), std::size_t(out.size())) != 0)
                return 1;
            out.clear();
        }
    }
    out += encode(employerCalculationTail());
    return WriteAll(STDOUT_FILENO, out.constData(), std::size_t(out.size())) == 0 ? 0 : 1;
}
