// SPDX-License-Identifier: MIT

#include "tax/explain/StatementFiles.h"

#include <QCryptographicHash>

#include <array>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// A key (CorrectionKey, PersonYearKey) as 128 bits of its SHA-256: the keys
// of an employer's 100 000 справки cost a few megabytes this way.
using TDigest = std::array<quint64, 2>;

struct TDigestHash {
    std::size_t operator()(const TDigest &digest) const { return std::size_t(digest[0]); }
};

TDigest digestOf(const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(key.utf16()), key.size() * 2),
        QCryptographicHash::Sha256);
    TDigest digest{};
    std::memcpy(digest.data(), hash.constData(), sizeof digest);
    return digest;
}

// What the first reading keeps of a справка.
struct TSeen {
    TDigest Correction;
    TDigest PersonYear;
    int CorrectionNumber = 0;
    bool Cancels = false;
    bool OfNoYear = false; // a 2-НДФЛ of sign 2
};

// A справка by its file and its place there.
struct TPlace {
    std::size_t File = 0;
    std::size_t Index = 0;
};

// What the second reading does with a справка.
enum : qint32 { Skipped = -2, Alone = -1 }; // else the people's year it adds to

} // namespace

bool CheckStatementFiles(const std::vector<TStatementFile> &files, const TStatementFilesRun &run)
{
    // First reading: each file whole, or refused whole.
    const bool summaries = bool(run.Choose);
    std::vector<std::vector<TSeen>> seen(files.size());
    // Only when people's years are chosen: what the choice shows of each.
    std::vector<std::vector<TPersonYearSummary>> shown(files.size());
    std::vector<bool> refused(files.size(), false);
    for (std::size_t f = 0; f < files.size(); ++f) {
        try {
            ReadIncomeStatementStream(
                files[f].Path,
                [&](TIncomeStatement &&statement) {
                    seen[f].push_back(
                        {digestOf(CorrectionKey(statement)), digestOf(PersonYearKey(statement)),
                         statement.CorrectionNumber, statement.Cancels(), statement.Sign == u"2"});
                    if (summaries)
                        shown[f].push_back(
                            {statement.Person, statement.TaxYear, statement.Employer.Name, 1});
                },
                files[f].Name);
        } catch (const EAppError &error) {
            seen[f] = {};
            shown[f] = {};
            refused[f] = true;
            run.FileRefused(files[f], error);
        }
    }

    // The справки in force, as StatementsInForceIndexes finds them: of each
    // key the highest correction, the later of equal ones.
    std::unordered_map<TDigest, std::size_t, TDigestHash> slotOf;
    std::vector<TPlace> winners;
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (std::size_t i = 0; i < seen[f].size(); ++i) {
            const auto [slot, added] = slotOf.try_emplace(seen[f][i].Correction, winners.size());
            if (added) {
                winners.push_back({f, i});
                continue;
            }
            TPlace &winner = winners[slot->second];
            if (seen[f][i].CorrectionNumber >= seen[winner.File][winner.Index].CorrectionNumber)
                winner = {f, i};
        }
    }
    slotOf.clear();

    // People's years, in the order of their first справка in force.
    std::vector<std::vector<TPlace>> years;
    std::vector<TPlace> ofNoYear;
    {
        std::unordered_map<TDigest, std::size_t, TDigestHash> yearOf;
        for (const TPlace &place : winners) {
            const TSeen &each = seen[place.File][place.Index];
            if (each.Cancels)
                continue;
            if (each.OfNoYear) {
                ofNoYear.push_back(place);
                continue;
            }
            const auto [found, added] = yearOf.try_emplace(each.PersonYear, years.size());
            if (added)
                years.emplace_back();
            years[found->second].push_back(place);
        }
    }
    winners = {};

    std::vector<std::size_t> chosen;
    if (summaries) {
        std::vector<TPersonYearSummary> list;
        for (const std::vector<TPlace> &year : years) {
            TPersonYearSummary summary = shown[year.front().File][year.front().Index];
            summary.Statements = int(year.size());
            list.push_back(std::move(summary));
        }
        const std::optional<std::vector<std::size_t>> answer = run.Choose(list);
        if (!answer)
            return false;
        chosen = *answer;
    } else {
        for (std::size_t y = 0; y < years.size(); ++y)
            chosen.push_back(y);
    }

    // What the second reading does with each справка.
    std::vector<std::vector<qint32>> roles(files.size());
    for (std::size_t f = 0; f < files.size(); ++f)
        roles[f].assign(seen[f].size(), Skipped);
    seen = {};
    shown = {};
    if (!summaries) {
        for (const TPlace &place : ofNoYear)
            roles[place.File][place.Index] = Alone;
    }
    for (const std::size_t y : chosen) {
        for (const TPlace &place : years[y])
            roles[place.File][place.Index] = years[y].size() > 1 ? qint32(y) : Alone;
    }

    // Second reading: each справка in force checked, handed on and dropped;
    // of those of a year of several only what the year across needs is kept.
    std::vector<std::vector<TCheckedEmployer>> kept(years.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (refused[f])
            continue;
        const std::vector<qint32> &role = roles[f];
        std::size_t index = 0;
        try {
            ReadIncomeStatementStream(
                files[f].Path,
                [&](TIncomeStatement &&statement) {
                    const qint32 year = index < role.size() ? role[index] : Skipped;
                    ++index;
                    if (year == Skipped)
                        return;
                    try {
                        const TStatementCheck check =
                            CheckStatement(statement, run.LawOf(statement.TaxYear), *run.Rules);
                        run.Checked(files[f], statement, check);
                        if (year >= 0)
                            kept[std::size_t(year)].push_back(EmployerYearOf(statement, check));
                    } catch (const EAppError &error) {
                        run.CheckFailed(files[f], statement, error);
                    }
                },
                files[f].Name);
        } catch (const EStatementError &error) {
            // Changed since the first reading.
            run.FileRefused(files[f], error);
        }
    }

    for (std::size_t y = 0; y < years.size(); ++y) {
        if (kept[y].size() < 2)
            continue;
        run.Across(YearAcrossEmployers(kept[y], run.LawOf(kept[y].front().Employer.Year.Year)));
        kept[y] = {};
    }
    return true;
}
