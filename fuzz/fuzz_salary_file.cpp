// SPDX-License-Identifier: MIT

// A salary file, read from memory and from disk, then calculated.
//
// Properties: the table is the file split at LF with every CR left out (first
// 84 lines, missing lines empty), the same from memory and from disk; a file
// of 84 valid amounts of bounded size gives a complete table and a result;
// any file gives a result, the conversion error of the first bad cell in the
// calculation's order, or (only where a 32-bit sum would leave its range) the
// range error. A result equals a separate model of the month-by-month rules
// with the processor's extended arithmetic, and what was delivered before a
// failure is exactly the entries before it.

#include "fuzz/FuzzSupport.h"
#include "income/IncomeTable.h"
#include "income/SalaryFile.h"
#include "platform/Errors.h"
#include "tax/common/Conversions.h"
#include "tax/common/DeductionBasis.h"
#include "tax/own/ExtendedPrecision.h"
#include "tax/own/TaxCalculation.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>

#include <array>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Lines = TIncomeTable::Months * TIncomeTable::Kinds;

QString cellName(int month, int kind)
{
    return QStringLiteral("cell %1/%2").arg(month).arg(kind);
}

// ---- making a file -------------------------------------------------------

// One valid amount of at most 20 bits in one of the accepted spellings, so
// that no sum of the run can leave 32 bits; CRs may sit anywhere (dropped).
// Zeros and small amounts are as common as in real files, so that running
// incomes can meet the limits exactly.
QByteArray validLine(TFuzzInput &in, bool last)
{
    const uint8_t form = in.Byte();
    const uint8_t more = in.Byte();
    const uint8_t size = in.Byte();
    uint32_t magnitude = 0;
    if (size & 0x03)
        magnitude = in.Byte();
    if ((size & 0x03) >= 2)
        magnitude |= uint32_t(in.Byte()) << 8;
    if ((size & 0x03) == 3)
        magnitude |= uint32_t(in.Byte() & 0x0F) << 16;

    QByteArray text(form & 0x03, ' ');
    if (form & 0x04)
        text += '-';
    else if (form & 0x08)
        text += '+';
    if (form & 0x10) {
        static constexpr std::array<const char *, 5> prefixes{"$", "x", "X", "0x", "0X"};
        text += prefixes[more % prefixes.size()];
        QByteArray digits = QByteArray::number(magnitude, 16);
        if (more & 0x08)
            digits = digits.toUpper();
        text += QByteArray(more >> 6, '0') + digits;
    } else {
        text += QByteArray((more >> 4) & 0x03, '0') + QByteArray::number(magnitude);
    }
    if (form & 0x20)
        text.insert((more >> 3) % (text.size() + 1), '\r');

    if (!last || (form & 0x40))
        text += (form & 0x80) ? "\r\n" : "\n";
    return text;
}

// First byte: bit 0 chooses a file of 84 valid lines (then trailing junk
// after line 84) or the raw rest of the input; the rest picks the deduction
// grounds and the decimal separator.
struct TCase {
    QByteArray File;
    bool WellFormed = false;
    TDeductionBasis Basis;
    QString Separator;
};

TCase makeCase(const uint8_t *data, size_t size)
{
    TFuzzInput in(data, size);
    const uint8_t head = in.Byte();
    TCase c;
    c.WellFormed = head & 0x01;
    c.Basis.ChildrenCount = TChildrenCount((head >> 1) % 5);
    c.Basis.ChildDisability = head & 0x10;
    c.Basis.ParentRefusal = head & 0x20;
    c.Basis.VeteranOrHero = head & 0x40;
    c.Basis.ChernobylLiquidator = in.Byte() & 0x01;
    c.Separator = head & 0x80 ? QStringLiteral(",") : QStringLiteral(".");
    if (c.WellFormed) {
        for (int line = 1; line <= Lines; ++line)
            c.File += validLine(in, line == Lines && in.Empty());
        if (!in.Empty()) {
            if (!c.File.endsWith('\n'))
                c.File += '\n';
            const std::string_view junk = in.Rest();
            c.File.append(junk.data(), qsizetype(junk.size()));
        }
    } else {
        const std::string_view raw = in.Rest();
        c.File = QByteArray(raw.data(), qsizetype(raw.size()));
    }
    return c;
}

// ---- reading it --------------------------------------------------------------

// The cells the file must give, by a plain split of the whole file.
std::array<QString, Lines> expectedCells(const QByteArray &file)
{
    const QList<QByteArray> lines = file.split('\n');
    std::array<QString, Lines> cells;
    QStringDecoder decode(SalaryFileCodePage().constData());
    for (int i = 0; i < Lines && i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        bytes.replace('\r', QByteArrayView());
        cells[size_t(i)] = decode(bytes);
    }
    return cells;
}

void checkCells(const TIncomeTable &table, const std::array<QString, Lines> &cells, const char *how)
{
    for (int line = 1; line <= Lines; ++line) {
        const int month = (line - 1) % 12 + 1;
        const int kind = (line - 1) / 12 + 1;
        FUZZ_REQUIRE(table.Cell(month, kind) == cells[size_t(line - 1)],
                     QStringLiteral("%1, line %2: [%3], expected [%4]")
                         .arg(QString::fromLatin1(how))
                         .arg(line)
                         .arg(table.Cell(month, kind), cells[size_t(line - 1)]));
    }
}

// One file per process, rewritten for every input; in memory where the
// system offers a tmpfs, since a disk file system may flush on every rewrite.
const QString &scratchFile()
{
    static const QString name = [] {
        const char *tmp = std::getenv("TMPDIR");
        const std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                : tmp && *tmp                   ? tmp
                                                                : "/tmp";
        std::string path = dir + "/monthtax-fuzz-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        static const std::string removeAtExit = path;
        std::atexit([] { ::unlink(removeAtExit.c_str()); });
        return QString::fromStdString(path);
    }();
    return name;
}

void writeScratch(const QByteArray &bytes)
{
    const int fd = ::open(scratchFile().toLocal8Bit().constData(), O_WRONLY);
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t wrote =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (wrote <= 0)
            break;
        done += wrote;
    }
    if (fd < 0 || done != bytes.size() || ::ftruncate(fd, off_t(done)) != 0 || ::close(fd) != 0)
        std::abort();
}

// ---- the calculation's model ----------------------------------------------------

enum class TOutcome { Result, ConvertError, OutOfRange };

struct TExpected {
    TOutcome Outcome = TOutcome::Result;
    QString BadCell;
    int DeliveredBefore = 0; // entries delivered before the stop
    std::array<double, 12> MonthTax{};
    double PeriodTax = 0;
    std::array<int32_t, 12> NonTaxable{};
    std::array<int32_t, 12> TaxBase{};
};

// The rules month by month, every sum in 64 bits and tested against the
// 32-bit range as it is formed, the tax by the processor's extended unit.
TExpected model(const TIncomeTable &table, const TDeductionBasis &basis)
{
    TExpected x;
    const auto fits = [](int64_t v) { return v == int64_t(int32_t(v)); };
    const auto amount = [&](int month, int kind) -> std::optional<int64_t> {
        const std::optional<int32_t> v = ReferenceAmount(table.Cell(month, kind));
        if (!v) {
            x.Outcome = TOutcome::ConvertError;
            x.BadCell = table.Cell(month, kind);
        }
        return v;
    };
    const int64_t child = basis.ChildDeduction();
    const int64_t personal = basis.PersonalDeduction();

    int64_t running = 0;
    std::array<int64_t, 3> used{};
    for (int month = 1; month <= 12; ++month) {
        x.DeliveredBefore = month - 1;
        std::array<int64_t, 5> v{};
        for (int kind = 1; kind <= 5; ++kind) {
            const std::optional<int64_t> a = amount(month, kind);
            if (!a)
                return x;
            v[size_t(kind - 1)] = *a;
        }
        bool inRange = true;
        int64_t income = 0;
        for (const int64_t a : v)
            inRange &= fits(income += a);
        inRange &= fits(running += income);
        int64_t allowance = 0;
        for (size_t c = 0; c < 3; ++c) {
            if (used[c] >= 4000)
                continue;
            if (v[c + 2] >= 4000) {
                allowance += 4000 - used[c];
                used[c] = 4000;
            } else {
                allowance += v[c + 2];
                used[c] += v[c + 2];
            }
            inRange &= fits(allowance) && fits(used[c]);
        }
        int64_t deductions = 0;
        if (personal == 400)
            deductions = running < 40000 ? child + 400 : running < 280000 ? child : 0;
        else
            deductions = personal + (running < 280000 ? child : 0);
        const int64_t base = income - allowance - deductions;
        inRange &= fits(income - allowance) && fits(base);
        if (!inRange) {
            x.Outcome = TOutcome::OutOfRange;
            return x;
        }
        x.TaxBase[size_t(month - 1)] = int32_t(base);
#ifdef MONTHTAX_FUZZ_X87
        x.MonthTax[size_t(month - 1)] = X87TaxOf(int32_t(base));
        x.PeriodTax = X87Sum(x.PeriodTax, x.MonthTax[size_t(month - 1)]);
#else
        x.MonthTax[size_t(month - 1)] = ExtendedTaxOf(int32_t(base));
        x.PeriodTax = ExtendedSum(x.PeriodTax, x.MonthTax[size_t(month - 1)]);
#endif
    }
    for (int month = 1; month <= 12; ++month) {
        x.DeliveredBefore = 13 + month - 1;
        const std::optional<int64_t> voucher = amount(month, 6);
        if (!voucher)
            return x;
        const std::optional<int64_t> bereavement = amount(month, 7);
        if (!bereavement)
            return x;
        if (!fits(*voucher + *bereavement)) {
            x.Outcome = TOutcome::OutOfRange;
            return x;
        }
        x.NonTaxable[size_t(month - 1)] = int32_t(*voucher + *bereavement);
    }
    x.DeliveredBefore = 25;
    return x;
}

struct TDelivery {
    char What; // 'M' month tax, 'P' period tax, 'N' non-taxable
    int Month;
    QString Text;
};

void checkCalculation(const TIncomeTable &table, const TCase &c)
{
    const TExpected x = model(table, c.Basis);
    if (c.WellFormed)
        FUZZ_REQUIRE(x.Outcome == TOutcome::Result, QStringLiteral("a valid file left the model"));
    std::vector<TDelivery> delivered;
    TTaxDelivery deliver;
    deliver.MonthTax = [&](int month, const QString &text) {
        delivered.push_back({'M', month, text});
    };
    deliver.PeriodTax = [&](const QString &text) { delivered.push_back({'P', 0, text}); };
    deliver.NonTaxable = [&](int month, const QString &text) {
        delivered.push_back({'N', month, text});
    };

    // The entries delivered so far come in order and agree with the model.
    const auto checkDeliveries = [&](size_t count) {
        FUZZ_REQUIRE(
            delivered.size() == count,
            QStringLiteral("%1 entries delivered, expected %2").arg(delivered.size()).arg(count));
        for (size_t i = 0; i < count; ++i) {
            const TDelivery &d = delivered[i];
            if (i < 12) {
                FUZZ_REQUIRE(d.What == 'M' && d.Month == int(i) + 1, cellName(d.Month, 0));
                FUZZ_REQUIRE(d.Text == TaxValueText(x.MonthTax[i], c.Separator), d.Text);
            } else if (i == 12) {
                FUZZ_REQUIRE(d.What == 'P', d.Text);
                FUZZ_REQUIRE(d.Text == TaxValueText(x.PeriodTax, c.Separator), d.Text);
            } else {
                FUZZ_REQUIRE(d.What == 'N' && d.Month == int(i) - 12, cellName(d.Month, 0));
                FUZZ_REQUIRE(d.Text == QString::number(x.NonTaxable[i - 13]), d.Text);
            }
        }
    };

    try {
        const TTaxResults r = ComputeTaxResults(table, c.Basis, c.Separator, deliver);
        if (x.Outcome == TOutcome::OutOfRange)
            return; // how the run reports a 32-bit overflow is not fixed
        FUZZ_REQUIRE(x.Outcome == TOutcome::Result,
                     QStringLiteral("result, expected a conversion error for [%1]").arg(x.BadCell));
        for (size_t m = 0; m < 12; ++m) {
            FUZZ_REQUIRE(r.TaxBase[m] == x.TaxBase[m],
                         QStringLiteral("month %1 base %2, expected %3")
                             .arg(m + 1)
                             .arg(r.TaxBase[m])
                             .arg(x.TaxBase[m]));
            FUZZ_REQUIRE(r.MonthTax[m] == x.MonthTax[m], QStringLiteral("month %1 tax").arg(m + 1));
            FUZZ_REQUIRE(r.MonthTaxText[m] == delivered[m].Text, r.MonthTaxText[m]);
            FUZZ_REQUIRE(r.NonTaxable[m] == x.NonTaxable[m],
                         QStringLiteral("month %1 non-taxable").arg(m + 1));
        }
        FUZZ_REQUIRE(r.PeriodTax == x.PeriodTax, QStringLiteral("period tax"));
        checkDeliveries(25);
        FUZZ_REQUIRE(r.PeriodTaxText == delivered[12].Text, r.PeriodTaxText);
    } catch (const EConvertError &error) {
        if (x.Outcome == TOutcome::OutOfRange)
            return;
        FUZZ_REQUIRE(x.Outcome == TOutcome::ConvertError,
                     QStringLiteral("conversion error [%1], expected none").arg(error.Message()));
        FUZZ_REQUIRE(
            error.Message() == NotAnIntegerMessage(x.BadCell),
            QStringLiteral("[%1], expected the cell [%2]").arg(error.Message(), x.BadCell));
        checkDeliveries(size_t(x.DeliveredBefore));
    } catch (const ERangeError &error) {
        FUZZ_REQUIRE(x.Outcome == TOutcome::OutOfRange,
                     QStringLiteral("range error [%1] where every sum fits").arg(error.Message()));
        FUZZ_REQUIRE(!error.Message().isEmpty(), error.Message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
#ifdef MONTHTAX_FUZZ_X87
    static const bool rateChecked = [] {
        FUZZ_REQUIRE(0.13L ==
                         std::ldexp(static_cast<long double>(TaxRateSignificand), TaxRateExponent),
                     QStringLiteral("the tax rate"));
        return true;
    }();
    (void)rateChecked;
#endif
    const TCase c = makeCase(data, size);

    TIncomeTable table;
    table.FillSampleYear(); // the reader must overwrite every cell
    ReadSalaryBytes(c.File, table);
    const std::array<QString, Lines> cells = expectedCells(c.File);
    checkCells(table, cells, "from memory");
    if (c.WellFormed)
        FUZZ_REQUIRE(table.IsComplete(), QStringLiteral("84 valid lines, incomplete table"));

    writeScratch(c.File);
    TIncomeTable fromDisk;
    fromDisk.FillSampleYear();
    ReadSalaryFile(scratchFile(), fromDisk);
    checkCells(fromDisk, cells, "from disk");

    if (c.WellFormed) {
        for (int line = 1; line <= Lines; ++line)
            FUZZ_REQUIRE(ReferenceAmount(cells[size_t(line - 1)]).has_value(),
                         cells[size_t(line - 1)]);
    }
    checkCalculation(table, c);
    return 0;
}
