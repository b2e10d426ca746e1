// SPDX-License-Identifier: MIT

#include "tax/explain/YearPicture.h"

#include "tax/calc/YearCalculation.h"
#include "tax/common/Sentences.h"
#include "tax/explain/Explanation.h"

#include <algorithm>
#include <cmath>

namespace {

std::size_t addLevel(TYearPicture &picture, TPictureLine line, qint64 amount, const QString &name)
{
    picture.Levels.push_back({line, amount, name});
    return picture.Levels.size() - 1;
}

void addMark(TYearPicture &picture, std::size_t level, int month, const QString &sentence)
{
    const TPictureLine line = picture.Levels[level].Line;
    const auto &values = line == TPictureLine::Income ? picture.Income : picture.Base;
    picture.Marks.push_back({month, level, values[std::size_t(month - 1)], sentence});
}

QString limitName(const QString &deduction, qint64 kopecks)
{
    return QStringLiteral("Предел дохода для %1: %2").arg(deduction, KopecksRubText(kopecks));
}

// The first right of a kind with a limit, or null.
const TDeductionRight *limitedRight(const TLawYearResults &results, bool child)
{
    const auto found =
        std::find_if(results.Rights.begin(), results.Rights.end(), [&](const TDeductionRight &r) {
            return (r.Kind == TDeductionKind::Child) == child &&
                   (child || r.Kind == TDeductionKind::Personal400) && r.Limit.has_value();
        });
    return found == results.Rights.end() ? nullptr : &*found;
}

void pictureOfLawYear(const TLawYearResults &results, TYearPicture &picture)
{
    picture.Title = QStringLiteral("%1 год: облагаемый доход с начала года против пределов и "
                                   "порогов, НДФЛ по месяцам")
                        .arg(results.Year);
    picture.IncomeName = QStringLiteral("Облагаемый доход с начала года");
    for (std::size_t m = 0; m < 12; ++m) {
        const TLawMonth &month = results.Months[m];
        picture.Income[m] = month.LimitIncome;
        picture.Base[m] = month.BaseFromJanuary;
        picture.MonthTax[m] = month.Withholding;
    }

    const auto limit = [&](const TDeductionRight &right, TLawParameter parameter,
                           const QString &deduction) {
        const std::size_t level = addLevel(picture, TPictureLine::Income, *right.Limit,
                                           limitName(deduction, *right.Limit));
        for (int month = 1; month <= 12; ++month) {
            if (results.Months[std::size_t(month - 1)].Changed(parameter))
                addMark(picture, level, month, LawChangeSentence(results, month, parameter));
        }
    };
    if (const TDeductionRight *personal = limitedRight(results, false))
        limit(*personal, TLawParameter::Personal400Limit,
              QStringLiteral("вычета %1").arg(KopecksRubText(personal->Amount)));
    if (const TDeductionRight *child = limitedRight(results, true))
        limit(*child, TLawParameter::ChildLimit, QStringLiteral("вычетов на детей"));

    // A threshold far above the base would flatten the lines to nothing.
    const qint64 highestBase = *std::max_element(picture.Base.begin(), picture.Base.end());
    const std::vector<TRateBracket> &brackets = results.Law.Scale().Brackets();
    std::vector<std::size_t> levelOfBracket(brackets.size(), 0);
    for (std::size_t b = 1; b < brackets.size(); ++b) {
        const qint64 threshold = brackets[b].Above * 100;
        if (highestBase * 2 < threshold)
            break;
        picture.ShowsBase = true;
        levelOfBracket[b] = addLevel(picture, TPictureLine::Base, threshold,
                                     QStringLiteral("Ставка %1 % с базы свыше %2")
                                         .arg(brackets[b].RatePercent)
                                         .arg(RubText(brackets[b].Above)));
    }
    for (int month = 1; month <= 12; ++month) {
        const TLawMonth &record = results.Months[std::size_t(month - 1)];
        if (!record.Changed(TLawParameter::RateScale))
            continue;
        const QString sentence = LawChangeSentence(results, month, TLawParameter::RateScale);
        for (int b = record.HighestBracketBefore + 1; b <= record.Bracket; ++b)
            addMark(picture, levelOfBracket[std::size_t(b)], month, sentence);
    }
}

void pictureOfOwnFormulas(const TTaxResults &results, const TDeductionBasis &basis,
                          TYearPicture &picture)
{
    picture.Title = QStringLiteral("Формулы программы: доход с начала периода против пределов, "
                                   "НДФЛ по месяцам");
    picture.IncomeName = QStringLiteral("Доход с начала периода");
    for (std::size_t m = 0; m < 12; ++m) {
        picture.Income[m] = qint64(results.RunningIncome[m]) * 100;
        picture.MonthTax[m] = std::llround(results.MonthTax[m] * 100);
    }
    const auto limit = [&](TOwnDeduction deduction, std::optional<qint32> roubles,
                           const QString &name) {
        if (!roubles)
            return;
        const std::size_t level = addLevel(picture, TPictureLine::Income, qint64(*roubles) * 100,
                                           limitName(name, qint64(*roubles) * 100));
        for (int month = 1; month <= 12; ++month) {
            if (const QString sentence = OwnLimitSentence(results, basis, deduction, month);
                !sentence.isEmpty())
                addMark(picture, level, month, sentence);
        }
    };
    limit(TOwnDeduction::Personal, PersonalDeductionLimit(basis),
          QStringLiteral("вычета %1").arg(RubText(basis.PersonalDeduction())));
    limit(TOwnDeduction::Children,
          basis.ChildDeduction() > 0 ? std::optional<qint32>(ChildIncomeLimit) : std::nullopt,
          QStringLiteral("вычета на детей"));
}

} // namespace

TYearPicture PictureOfYear(const TYearCalculation &year)
{
    TYearPicture picture;
    if (const auto *results = std::get_if<TLawYearResults>(&year.Results))
        pictureOfLawYear(*results, picture);
    else
        pictureOfOwnFormulas(std::get<TTaxResults>(year.Results), year.Basis, picture);
    return picture;
}
