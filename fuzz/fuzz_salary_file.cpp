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
#include "tax/Conversions.h"
#include "tax/DeductionBasis.h"
#include "tax/ExtendedPrecision.h"
#include "tax/TaxCalculation.h"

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

QString CellName(int month, int kind)
{
    return QStringLiteral("cell %1/%2").arg(month).arg(kind);
}

// ---- making a file -------------------------------------------------------

// One valid amount of at most 20 bits in one of the accepted spellings, so
// that no sum of the run can leave 32 bits; CRs may sit anywhere (dropped).
// Zeros and small amounts are as common as in real files, so that running
// incomes can meet the limits exactly.
QByteArray ValidLine(FuzzInput &in, bool last)
{
    const uint8_t form = in.byte();
    const uint8_t more = in.byte();
    const uint8_t size = in.byte();
    uint32_t magnitude = 0;
    if (size & 0x03)
        magnitude = in.byte();
    if ((size & 0x03) >= 2)
        magnitude |= uint32_t(in.byte()) << 8;
    if ((size & 0x03) == 3)
        magnitude |= uint32_t(in.byte() & 0x0F) << 16;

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
struct Case {
    QByteArray file;
    bool wellFormed = false;
    TDeductionBasis basis;
    QString separator;
};

Case MakeCase(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t head = in.byte();
    Case c;
    c.wellFormed = head & 0x01;
    c.basis.ChildrenCount = TChildrenCount((head >> 1) % 5);
    c.basis.ChildDisability = head & 0x10;
    c.basis.ParentRefusal = head & 0x20;
    c.basis.VeteranOrHero = head & 0x40;
    c.basis.ChernobylLiquidator = in.byte() & 0x01;
    c.separator = head & 0x80 ? QStringLiteral(",") : QStringLiteral(".");
    if (c.wellFormed) {
        for (int line = 1; line <= Lines; ++line)
            c.file += ValidLine(in, line == Lines && in.empty());
        if (!in.empty()) {
            if (!c.file.endsWith('\n'))
                c.file += '\n';
            const std::string_view junk = in.rest();
            c.file.append(junk.data(), qsizetype(junk.size()));
        }
    } else {
        const std::string_view raw = in.rest();
        c.file = QByteArray(raw.data(), qsizetype(raw.size()));
    }
    return c;
}

// ---- reading it --------------------------------------------------------------

// The cells the file must give, by a plain split of the whole file.
std::array<QString, Lines> ExpectedCells(const QByteArray &file)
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

void CheckCells(const TIncomeTable &table, const std::array<QString, Lines> &cells, const char *how)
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
const QString &ScratchFile()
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

void WriteScratch(const QByteArray &bytes)
{
    const int fd = ::open(ScratchFile().toLocal8Bit().constData(), O_WRONLY);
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

enum class Outcome { Result, ConvertError, OutOfRange };

struct Expected {
    Outcome outcome = Outcome::Result;
    QString badCell;
    int deliveredBefore = 0; // entries delivered before the stop
    std::array<double, 12> monthTax{};
    double periodTax = 0;
    std::array<int32_t, 12> nonTaxable{};
    std::array<int32_t, 12> taxBase{};
};

// The rules month by month, every sum in 64 bits and tested against the
// 32-bit range as it is formed, the tax by the processor's extended unit.
Expected Model(const TIncomeTable &table, const TDeductionBasis &basis)
{
    Expected x;
    const auto fits = [](int64_t v) { return v == int64_t(int32_t(v)); };
    const auto amount = [&](int month, int kind) -> std::optional<int64_t> {
        const std::optional<int32_t> v = ReferenceAmount(table.Cell(month, kind));
        if (!v) {
            x.outcome = Outcome::ConvertError;
            x.badCell = table.Cell(month, kind);
        }
        return v;
    };
    const int64_t child = basis.ChildDeduction();
    const int64_t personal = basis.PersonalDeduction();

    int64_t running = 0;
    std::array<int64_t, 3> used{};
    for (int month = 1; month <= 12; ++month) {
        x.deliveredBefore = month - 1;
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
            x.outcome = Outcome::OutOfRange;
            return x;
        }
        x.taxBase[size_t(month - 1)] = int32_t(base);
#ifdef MONTHTAX_FUZZ_X87
        x.monthTax[size_t(month - 1)] = X87TaxOf(int32_t(base));
        x.periodTax = X87Sum(x.periodTax, x.monthTax[size_t(month - 1)]);
#else
        x.monthTax[size_t(month - 1)] = ExtendedTaxOf(int32_t(base));
        x.periodTax = ExtendedSum(x.periodTax, x.monthTax[size_t(month - 1)]);
#endif
    }
    for (int month = 1; month <= 12; ++month) {
        x.deliveredBefore = 13 + month - 1;
        const std::optional<int64_t> voucher = amount(month, 6);
        if (!voucher)
            return x;
        const std::optional<int64_t> bereavement = amount(month, 7);
        if (!bereavement)
            return x;
        if (!fits(*voucher + *bereavement)) {
            x.outcome = Outcome::OutOfRange;
            return x;
        }
        x.nonTaxable[size_t(month - 1)] = int32_t(*voucher + *bereavement);
    }
    x.deliveredBefore = 25;
    return x;
}

struct Delivery {
    char what; // 'M' month tax, 'P' period tax, 'N' non-taxable
    int month;
    QString text;
};

void CheckCalculation(const TIncomeTable &table, const Case &c)
{
    const Expected x = Model(table, c.basis);
    if (c.wellFormed)
        FUZZ_REQUIRE(x.outcome == Outcome::Result, QStringLiteral("a valid file left the model"));
    std::vector<Delivery> delivered;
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
            const Delivery &d = delivered[i];
            if (i < 12) {
                FUZZ_REQUIRE(d.what == 'M' && d.month == int(i) + 1, CellName(d.month, 0));
                FUZZ_REQUIRE(d.text == TaxValueText(x.monthTax[i], c.separator), d.text);
            } else if (i == 12) {
                FUZZ_REQUIRE(d.what == 'P', d.text);
                FUZZ_REQUIRE(d.text == TaxValueText(x.periodTax, c.separator), d.text);
            } else {
                FUZZ_REQUIRE(d.what == 'N' && d.month == int(i) - 12, CellName(d.month, 0));
                FUZZ_REQUIRE(d.text == QString::number(x.nonTaxable[i - 13]), d.text);
            }
        }
    };

    try {
        const TTaxResults r = ComputeTaxResults(table, c.basis, c.separator, deliver);
        if (x.outcome == Outcome::OutOfRange)
            return; // how the run reports a 32-bit overflow is not fixed
        FUZZ_REQUIRE(x.outcome == Outcome::Result,
                     QStringLiteral("result, expected a conversion error for [%1]").arg(x.badCell));
        for (size_t m = 0; m < 12; ++m) {
            FUZZ_REQUIRE(r.TaxBase[m] == x.taxBase[m],
                         QStringLiteral("month %1 base %2, expected %3")
                             .arg(m + 1)
                             .arg(r.TaxBase[m])
                             .arg(x.taxBase[m]));
            FUZZ_REQUIRE(r.MonthTax[m] == x.monthTax[m], QStringLiteral("month %1 tax").arg(m + 1));
            FUZZ_REQUIRE(r.MonthTaxText[m] == delivered[m].text, r.MonthTaxText[m]);
            FUZZ_REQUIRE(r.NonTaxable[m] == x.nonTaxable[m],
                         QStringLiteral("month %1 non-taxable").arg(m + 1));
        }
        FUZZ_REQUIRE(r.PeriodTax == x.periodTax, QStringLiteral("period tax"));
        checkDeliveries(25);
        FUZZ_REQUIRE(r.PeriodTaxText == delivered[12].text, r.PeriodTaxText);
    } catch (const EConvertError &error) {
        if (x.outcome == Outcome::OutOfRange)
            return;
        FUZZ_REQUIRE(x.outcome == Outcome::ConvertError,
                     QStringLiteral("conversion error [%1], expected none").arg(error.Message()));
        FUZZ_REQUIRE(
            error.Message() == NotAnIntegerMessage(x.badCell),
            QStringLiteral("[%1], expected the cell [%2]").arg(error.Message(), x.badCell));
        checkDeliveries(size_t(x.deliveredBefore));
    } catch (const ERangeError &error) {
        FUZZ_REQUIRE(x.outcome == Outcome::OutOfRange,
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
    const Case c = MakeCase(data, size);

    TIncomeTable table;
    table.FillSampleYear(); // the reader must overwrite every cell
    ReadSalaryBytes(c.file, table);
    const std::array<QString, Lines> cells = ExpectedCells(c.file);
    CheckCells(table, cells, "from memory");
    if (c.wellFormed)
        FUZZ_REQUIRE(table.IsComplete(), QStringLiteral("84 valid lines, incomplete table"));

    WriteScratch(c.file);
    TIncomeTable fromDisk;
    fromDisk.FillSampleYear();
    ReadSalaryFile(ScratchFile(), fromDisk);
    CheckCells(fromDisk, cells, "from disk");

    if (c.wellFormed) {
        for (int line = 1; line <= Lines; ++line)
            FUZZ_REQUIRE(ReferenceAmount(cells[size_t(line - 1)]).has_value(),
                         cells[size_t(line - 1)]);
    }
    CheckCalculation(table, c);
    return 0;
}
