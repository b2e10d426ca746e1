// SPDX-License-Identifier: MIT

#include "tax/law/LawYearCalculation.h"

#include <QHash>

#include <algorithm>

namespace {

constexpr quint64 bit(TLawParameter parameter)
{
    return quint64(1) << int(parameter);
}

TKopecks kopecksOf(qint64 roubles)
{
    return roubles * 100;
}

// Whole roubles of an exact tax, in kopecks: under 50 kopecks dropped, 50
// and more up. A tax is never below zero.
std::optional<TKopecks> limitKopecks(const TLawYear &law, TLawParameter limit)
{
    if (const std::optional<qint64> roubles = law.Limit(limit))
        return kopecksOf(*roubles);
    return std::nullopt;
}

TLawParameter orderParameter(int order)
{
    if (order <= 1)
        return TLawParameter::ChildFirst;
    return order == 2 ? TLawParameter::ChildSecond : TLawParameter::ChildThird;
}

TLawParameter disabledParameter(const TYearChild &child)
{
    return child.Carer == TChildCarer::Parent ? TLawParameter::ChildDisabled
                                              : TLawParameter::ChildDisabledGuardian;
}

// A child's monthly amount before doubling, with or without its disability.
TKopecks undoubledAmount(const TYearChild &child, bool disabled, const TLawYear &law)
{
    const TKopecks byOrder = kopecksOf(law.Amount(orderParameter(child.Order)));
    if (!disabled)
        return byOrder;
    const TKopecks disabledAmount = kopecksOf(law.Amount(disabledParameter(child)));
    switch (law.ChildDisabledMode()) {
    case TChildDisabledMode::Double:
        return byOrder * 2;
    case TChildDisabledMode::Instead:
        return disabledAmount;
    case TChildDisabledMode::Added:
        return byOrder + disabledAmount;
    }
    return byOrder;
}

TDeductionRight childRight(const TYearChild &child, int index, const TLawYear &law)
{
    const qint64 factor = child.Double ? law.Amount(TLawParameter::ChildRefusalFactor) : 1;
    const TKopecks undoubled = undoubledAmount(child, child.Disabled, law);
    TDeductionRight right;
    right.Kind = TDeductionKind::Child;
    right.Child = index;
    right.Order = child.Order;
    right.Disabled = child.Disabled;
    right.Carer = child.Carer;
    right.Amount = undoubled * factor;
    right.OrderPart = kopecksOf(law.Amount(orderParameter(child.Order)));
    right.DisabledPart = (undoubled - undoubledAmount(child, false, law)) * factor;
    right.DoublePart = right.Amount - undoubled;
    right.AmountParameter = child.Disabled ? disabledParameter(child) : orderParameter(child.Order);
    right.Limit = limitKopecks(law, TLawParameter::ChildLimit);
    right.LimitParameter = TLawParameter::ChildLimit;
    return right;
}

// One payment as the law treats it, kept for a non-resident's tax, which is
// worked on each payment on its own (art. 226 p. 3).
struct TPayment {
    TIncomeTreatment Treatment = TIncomeTreatment::Taxed;
    TKopecks Amount = 0;
    int Child = 0;
};

// What the incomes of one month are, by what the law does with them.
struct TMonthIncomes {
    TKopecks Total = 0;
    TKopecks Taxed = 0;                    // the main base in full
    TKopecks Northern = 0;                 // the separate base
    std::array<TKopecks, 3> Allowance{};   // gift, material aid, medicine
    QHash<int, TKopecks> BirthAid;         // by child
    QVarLengthArray<TPayment, 8> Payments; // in the year's order
};

std::array<TMonthIncomes, 12> monthIncomes(const TTaxpayerYear &year, const TLawYear &law)
{
    const bool northernBase = law.NorthernScale() != nullptr;
    std::array<TMonthIncomes, 12> months;
    // Payments mostly repeat a few codes: the last one found is tried first.
    const QString *lastCode = nullptr;
    const TRuleEntry *lastEntry = nullptr;
    for (const TYearIncome &income : year.Incomes) {
        const TRuleEntry *code = lastCode != nullptr && *lastCode == income.Code
                                     ? lastEntry
                                     : law.IncomeCode(income.Code);
        lastCode = &income.Code;
        lastEntry = code;
        if (code == nullptr)
            throw ERulesError(QStringLiteral("Код дохода «%1» в %2 году не применяется")
                                  .arg(income.Code)
                                  .arg(law.Year));
        TMonthIncomes &month = months[std::size_t(std::clamp(income.Month, 1, 12) - 1)];
        month.Total += income.Amount;
        const auto treatment = std::get<TIncomeTreatment>(code->Value);
        month.Payments.push_back({treatment, income.Amount, income.Child});
        switch (treatment) {
        case TIncomeTreatment::Taxed:
            month.Taxed += income.Amount;
            break;
        case TIncomeTreatment::Northern:
            (northernBase ? month.Northern : month.Taxed) += income.Amount;
            break;
        case TIncomeTreatment::Gift:
            month.Allowance[0] += income.Amount;
            break;
        case TIncomeTreatment::MaterialAid:
            month.Allowance[1] += income.Amount;
            break;
        case TIncomeTreatment::Medicine:
            month.Allowance[2] += income.Amount;
            break;
        case TIncomeTreatment::BirthAid:
            month.BirthAid[income.Child] += income.Amount;
            break;
        case TIncomeTreatment::SanatoriumVoucher:
        case TIncomeTreatment::BereavementAid:
            break;
        }
    }
    return months;
}

// The part of an amount that an allowance counted from January exempts, so
// that a later correction below the allowance gives the exemption back.
TKopecks exemptPart(TKopecks &fromJanuary, TKopecks amount, TKopecks allowance)
{
    const TKopecks before = fromJanuary;
    const TKopecks after = before + amount;
    fromJanuary = after;
    return std::clamp<TKopecks>(after, 0, allowance) - std::clamp<TKopecks>(before, 0, allowance);
}

// A payment's tax at a flat rate in whole roubles; a correction's is negative
// and rounds as a payment of its size would.
TKopecks paymentTax(qint64 exact)
{
    return exact < 0 ? -RoundedTax(-exact) : RoundedTax(exact);
}

} // namespace

bool TTaxpayerYear::Has(TTaxpayerStatus status) const
{
    return std::find(Statuses.begin(), Statuses.end(), status) != Statuses.end();
}

TTaxpayerYear TaxpayerYearOf(int year, const TTableAmounts &amounts, const TDeductionBasis &basis)
{
    // Made once and shared by every year: a code is copied, not allocated.
    static const std::array<QString, TableIncomeCodes.size()> codes = [] {
        std::array<QString, TableIncomeCodes.size()> texts;
        for (std::size_t kind = 0; kind < texts.size(); ++kind)
            texts[kind] = QLatin1StringView(TableIncomeCodes[kind]);
        return texts;
    }();
    TTaxpayerYear taxpayer;
    taxpayer.Year = year;
    taxpayer.Incomes.reserve(84);
    for (int month = 1; month <= 12; ++month) {
        for (std::size_t kind = 0; kind < codes.size(); ++kind) {
            const qint32 amount = amounts[std::size_t(month - 1)][kind];
            if (amount != 0)
                taxpayer.Incomes.push_back({month, codes[kind], kopecksOf(amount), 0});
        }
    }
    for (int order = 1; order <= basis.Children(); ++order) {
        TYearChild child;
        child.Order = order;
        child.Disabled = basis.ChildDisability && order == basis.DisabledChild;
        child.Double = basis.ParentRefusal;
        taxpayer.Children.push_back(child);
    }
    if (basis.VeteranOrHero)
        taxpayer.Statuses.push_back(TTaxpayerStatus::Veteran500);
    if (basis.ChernobylLiquidator)
        taxpayer.Statuses.push_back(TTaxpayerStatus::Chernobyl3000);
    return taxpayer;
}

TKopecks GrantedInYear(const TLawYearResults &results, std::size_t right)
{
    TKopecks total = 0;
    for (const TLawMonth &month : results.Months)
        total += month.Granted[right];
    return total;
}

TKopecks GrantedInYear(const TLawYearResults &results, bool children)
{
    TKopecks total = 0;
    for (std::size_t r = 0; r < results.Rights.size(); ++r) {
        if ((results.Rights[r].Kind == TDeductionKind::Child) == children)
            total += GrantedInYear(results, r);
    }
    return total;
}

const TDeductionRight *FirstLimitedRight(const TLawYearResults &results, bool children)
{
    for (const TDeductionRight &right : results.Rights) {
        if ((right.Kind == TDeductionKind::Child) == children && right.LimitPassedMonth != 0)
            return &right;
    }
    return nullptr;
}

TLimitPassing LimitPassingOf(const TLawYearResults &results, const TDeductionRight &right)
{
    TLimitPassing passing;
    passing.Limit = right.Limit.value_or(0);
    passing.Month = right.LimitPassedMonth;
    if (passing.Month >= 1 && passing.Month <= 12)
        passing.Amount = results.Months[std::size_t(passing.Month - 1)].LimitIncome;
    passing.Law = results.Law.LawOf(right.LimitParameter);
    return passing;
}

std::vector<TDeductionRight> DeductionRights(const TTaxpayerYear &year, const TLawYear &law)
{
    std::vector<TDeductionRight> rights;
    // Everyone has the grounds for the 400; of 400, 500 and 3000 only the
    // largest applies (art. 218 p. 2), a status one on a tie as it has no limit.
    TDeductionRight personal;
    personal.Amount = kopecksOf(law.Amount(TLawParameter::Personal400));
    personal.Limit = limitKopecks(law, TLawParameter::Personal400Limit);
    const auto status = [&](TTaxpayerStatus given, TDeductionKind kind, TLawParameter parameter) {
        const TKopecks amount = kopecksOf(law.Amount(parameter));
        if (year.Has(given) && amount >= personal.Amount && amount > 0) {
            personal.Kind = kind;
            personal.Amount = amount;
            personal.AmountParameter = parameter;
            personal.Limit.reset();
        }
    };
    status(TTaxpayerStatus::Veteran500, TDeductionKind::Veteran500, TLawParameter::Veteran500);
    status(TTaxpayerStatus::Chernobyl3000, TDeductionKind::Chernobyl3000,
           TLawParameter::Chernobyl3000);
    if (personal.Amount > 0)
        rights.push_back(personal);

    for (std::size_t child = 0; child < year.Children.size(); ++child) {
        TDeductionRight right = childRight(year.Children[child], int(child), law);
        if (right.Amount > 0)
            rights.push_back(right);
    }
    return rights;
}

TLawYearResults ComputeLawYear(const TTaxpayerYear &year, const TLawYear &law)
{
    TLawYearResults results;
    results.Year = law.Year;
    results.Law = law;
    results.Rights = DeductionRights(year, law);
    std::vector<TDeductionRight> &rights = results.Rights;

    const std::array<TKopecks, 3> allowances = {kopecksOf(law.Allowances()[0]),
                                                kopecksOf(law.Allowances()[1]),
                                                kopecksOf(law.Allowances()[2])};
    const TKopecks birthAllowance = kopecksOf(law.Amount(TLawParameter::BirthAidAllowance));
    const TRateScale &scale = law.Scale();
    const TRateScale *northernScale = law.NorthernScale();
    const bool voucherExempt = law.Flag(TLawParameter::SanatoriumVoucherExempt);
    const bool bereavementExempt = law.Flag(TLawParameter::BereavementAidExempt);
    const bool whileEmployed = law.Flag(TLawParameter::DeductionsWhileEmployed);
    const bool stopWithPayments = law.Flag(TLawParameter::DeductionsStopWithPayments);
    const TKopecks previousIncome =
        law.Flag(TLawParameter::PreviousIncomeCounts) ? year.PreviousIncome : 0;
    const qint64 nonResidentRate = law.Amount(TLawParameter::NonResidentRate);
    // Without the recomputation a status reached in the year changes nothing
    // before the year ends.
    const int residentFrom =
        law.Flag(TLawParameter::ResidentRecompute) || year.ResidentFromMonth <= 1
            ? year.ResidentFromMonth
            : NonResidentAllYear;

    // The exempt parts first, payment by payment: whether payments go on is
    // known only once the whole year is.
    const std::array<TMonthIncomes, 12> incomes = monthIncomes(year, law);
    std::array<TKopecks, 3> allowanceIncome{}; // the kind's income from January
    QHash<int, TKopecks> birthAidIncome;       // by child
    std::array<TKopecks, 12> nonResidentTax{}; // the month's payments' taxes
    // The last month that paid taxable income: a month of corrections only
    // pays nothing, so it neither keeps nor brings back the deductions (Минфин
    // 04.09.2017 № 03-04-06/56583 gives them back with income received).
    int lastPayment = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        const TMonthIncomes &in = incomes[m];
        TLawMonth &month = results.Months[m];
        month.Income = in.Total;
        month.AllowanceIncome = in.Allowance;
        const std::array<TKopecks, 3> allowanceBefore = allowanceIncome;
        QHash<int, TKopecks> birthAidBefore;
        for (auto it = in.BirthAid.cbegin(); it != in.BirthAid.cend(); ++it)
            birthAidBefore[it.key()] = birthAidIncome.value(it.key());
        bool paid = false;
        for (const TPayment &payment : in.Payments) {
            TExemptKind kind = TExemptKind::Gift;
            TKopecks exempt = 0;
            switch (payment.Treatment) {
            case TIncomeTreatment::Taxed:
            case TIncomeTreatment::Northern:
                break;
            case TIncomeTreatment::Gift:
            case TIncomeTreatment::MaterialAid:
            case TIncomeTreatment::Medicine: {
                const auto k = std::size_t(int(payment.Treatment) - int(TIncomeTreatment::Gift));
                kind = TExemptKind(k);
                exempt = exemptPart(allowanceIncome[k], payment.Amount, allowances[k]);
                break;
            }
            case TIncomeTreatment::BirthAid:
                kind = TExemptKind::BirthAid;
                exempt = exemptPart(birthAidIncome[payment.Child], payment.Amount, birthAllowance);
                break;
            case TIncomeTreatment::SanatoriumVoucher:
                kind = TExemptKind::SanatoriumVoucher;
                exempt = voucherExempt ? payment.Amount : 0;
                break;
            case TIncomeTreatment::BereavementAid:
                kind = TExemptKind::BereavementAid;
                exempt = bereavementExempt ? payment.Amount : 0;
                break;
            }
            month.Exempt[std::size_t(kind)] += exempt;
            const TKopecks taxable = payment.Amount - exempt;
            nonResidentTax[m] += paymentTax(taxable * nonResidentRate);
            paid = paid || taxable > 0;
        }
        // An allowance is used up in the month whose payments together pass it.
        for (std::size_t k = 0; k < 3; ++k) {
            if (allowanceBefore[k] <= allowances[k] && allowanceIncome[k] > allowances[k])
                month.Changes |= bit(AllowanceParameters[k]);
        }
        for (auto it = birthAidBefore.cbegin(); it != birthAidBefore.cend(); ++it) {
            if (it.value() <= birthAllowance && birthAidIncome[it.key()] > birthAllowance)
                month.Changes |= bit(TLawParameter::BirthAidAllowance);
        }
        for (const TKopecks exempt : month.Exempt)
            month.ExemptTotal += exempt;
        month.TaxableIncome = month.Income - month.ExemptTotal;
        month.NorthernIncome = in.Northern;
        if (paid)
            lastPayment = int(m + 1);
        if (int(m + 1) < year.FirstMonth)
            results.IncomeBeforeFirstMonth += month.Income;
    }

    TKopecks incomeFromJanuary = 0;
    TKopecks taxableFromJanuary = 0;
    TKopecks northernFromJanuary = 0;
    TKopecks deductionsFromJanuary = 0;
    TKopecks nonResidentDue = 0;
    TKopecks withheld = 0;
    int highestBracket = 0;

    for (std::size_t m = 0; m < 12; ++m) {
        const int monthNumber = int(m + 1);
        TLawMonth &month = results.Months[m];
        incomeFromJanuary += month.Income;
        month.IncomeFromJanuary = incomeFromJanuary;
        taxableFromJanuary += month.TaxableIncome;
        month.TaxableFromJanuary = taxableFromJanuary;
        northernFromJanuary += month.NorthernIncome;
        month.NorthernFromJanuary = northernFromJanuary;
        const TKopecks mainFromJanuary = taxableFromJanuary - northernFromJanuary;
        // Earlier employers' income counts from the month of hiring on.
        month.LimitIncome = mainFromJanuary + (monthNumber >= year.FirstMonth ? previousIncome : 0);

        const bool employed = monthNumber >= year.FirstMonth && monthNumber <= year.LastMonth;
        if (whileEmployed && ((monthNumber == year.FirstMonth && monthNumber > 1) ||
                              monthNumber == year.LastMonth + 1))
            month.Changes |= bit(TLawParameter::DeductionsWhileEmployed);

        // A deduction stops from the month whose income from January goes
        // over its limit, for the rest of the year.
        month.Granted.resize(qsizetype(rights.size()));
        month.State.resize(qsizetype(rights.size()));
        std::fill(month.Granted.begin(), month.Granted.end(), 0);
        std::fill(month.State.begin(), month.State.end(), TRightState::Granted);
        for (std::size_t r = 0; r < rights.size(); ++r) {
            TDeductionRight &right = rights[r];
            if (right.LimitPassedMonth == 0 && right.Limit && month.LimitIncome > *right.Limit) {
                right.LimitPassedMonth = monthNumber;
                month.Changes |= bit(right.LimitParameter);
            }
            TRightState &state = month.State[r];
            if (right.Kind == TDeductionKind::Child &&
                monthNumber < year.Children[std::size_t(right.Child)].FromMonth)
                state = TRightState::NotYet;
            else if (right.Kind == TDeductionKind::Child &&
                     monthNumber > year.Children[std::size_t(right.Child)].ToMonth)
                state = TRightState::Ended;
            else if (whileEmployed && !employed)
                state = TRightState::NotEmployed;
            else if (stopWithPayments && monthNumber > lastPayment)
                state = TRightState::PaymentsStopped;
            else if (right.LimitPassedMonth != 0)
                state = TRightState::LimitPassed;
            if (state == TRightState::PaymentsStopped && monthNumber == lastPayment + 1 &&
                lastPayment > 0)
                month.Changes |= bit(TLawParameter::DeductionsStopWithPayments);
            if (state == TRightState::Granted) {
                month.Granted[r] = right.Amount;
                month.Deductions += right.Amount;
            }
        }
        deductionsFromJanuary += month.Deductions;
        month.DeductionsFromJanuary = deductionsFromJanuary;

        // The base and the tax as a resident's, deductions to the main base
        // first and what is left of them to the separate one.
        month.BaseFromJanuary = std::max<TKopecks>(0, mainFromJanuary - deductionsFromJanuary);
        const TKopecks leftover = std::max<TKopecks>(0, deductionsFromJanuary - mainFromJanuary);
        month.NorthernBaseFromJanuary = std::max<TKopecks>(0, northernFromJanuary - leftover);
        month.TaxFromJanuaryExact = scale.TaxExact(month.BaseFromJanuary);
        if (northernScale)
            month.NorthernTaxFromJanuary =
                RoundedTax(northernScale->TaxExact(month.NorthernBaseFromJanuary));
        if (month.NorthernIncome != 0 && northernFromJanuary == month.NorthernIncome)
            month.Changes |= bit(TLawParameter::NorthernScale);

        // A non-resident's every payment is taxed on its own at the
        // non-resident rate, without deductions (art. 224 p. 3, art. 210
        // p. 4, art. 226 p. 3), a correction taking its tax back; once the
        // status of a resident is final, the year is taxed again from January
        // as a resident's.
        month.Resident = monthNumber >= residentFrom;
        nonResidentDue += nonResidentTax[m];
        if (month.Resident) {
            month.TaxFromJanuary =
                RoundedTax(month.TaxFromJanuaryExact) + month.NorthernTaxFromJanuary;
            month.Bracket = scale.BracketOf(month.BaseFromJanuary);
            month.HighestRatePercent = scale.RatePercent(month.Bracket);
            month.HighestBracketBefore = highestBracket;
            if (month.Bracket > highestBracket) {
                month.RateSurplusExact = scale.SurplusExact(month.BaseFromJanuary, highestBracket);
                highestBracket = month.Bracket;
                month.Changes |= bit(TLawParameter::RateScale);
            }
            if (monthNumber == residentFrom && monthNumber > 1)
                month.Changes |= bit(TLawParameter::ResidentRecompute);
        } else {
            month.TaxFromJanuary = std::max<TKopecks>(0, nonResidentDue);
            month.HighestRatePercent = int(nonResidentRate);
            if (monthNumber == 1)
                month.Changes |= bit(TLawParameter::NonResidentRate);
        }

        // A fall of the tax from January withholds nothing; the difference
        // is set off against the later months.
        month.Withholding = std::max<TKopecks>(0, month.TaxFromJanuary - withheld);
        withheld += month.Withholding;
        month.SetOffPending = withheld - month.TaxFromJanuary;
        month.NetPay = month.Income - month.Withholding;
        results.NetPay += month.NetPay;
    }
    results.YearTax = results.Months[11].TaxFromJanuary;
    results.YearWithholding = withheld;
    results.OverWithheld = withheld - results.YearTax;
    results.ResidentReached = residentFrom > 1 && residentFrom <= 12;
    results.OverWithheldBy = OverWithheldReturner(results.ResidentReached);

    // The year by rate, as a справка gives it.
    const TLawMonth &december = results.Months[11];
    results.NonResident = residentFrom > 12;
    if (results.NonResident) {
        results.YearBase = december.TaxableFromJanuary;
        results.RateParts.push_back(
            {int(nonResidentRate), false, december.TaxableFromJanuary, results.YearTax});
    } else {
        results.YearDeductions = std::clamp<TKopecks>(
            december.DeductionsFromJanuary, 0, std::max<TKopecks>(0, december.TaxableFromJanuary));
        results.YearBase = december.BaseFromJanuary + december.NorthernBaseFromJanuary;
        const auto addParts = [&results](const TRateScale &byScale, TKopecks base, bool northern) {
            const std::vector<qint64> parts = byScale.PartsOf(base);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const int rate = byScale.Brackets()[i].RatePercent;
                results.RateParts.push_back(
                    {rate, northern, parts[i], RoundedTax(parts[i] * rate)});
            }
        };
        addParts(scale, december.BaseFromJanuary, false);
        if (northernScale)
            addParts(*northernScale, december.NorthernBaseFromJanuary, true);
    }
    results.FirstMonth = year.FirstMonth;
    results.PreviousIncome = previousIncome;
    results.LastMonth = year.LastMonth;
    return results;
}
