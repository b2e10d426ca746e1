// SPDX-License-Identifier: MIT

#include "forms/YearChartDrawer.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <memory>

namespace {

const TYearChartDrawer *loaded = nullptr;
// Never unloaded: its views live until the program ends.
QLibrary *module = nullptr;

// Where the module is beside the program: installed, bin/ and lib/ are
// siblings; in a build tree the programs sit one or two folders further down.
QStringList modulePaths()
{
    const QString name = QStringLiteral(MONTHTAX_LIBDIR "/monthtax/plugins/monthtax-chart.so");
    const QDir programs(QCoreApplication::applicationDirPath());
    return {programs.absoluteFilePath(QStringLiteral("../") + name),
            programs.absoluteFilePath(QStringLiteral("../../") + name)};
}

} // namespace

const TYearChartDrawer &YearChartDrawer()
{
    if (loaded)
        return *loaded;
    QString why;
    for (const QString &path : modulePaths()) {
        if (!QFileInfo::exists(path))
            continue;
        auto library = std::make_unique<QLibrary>(QDir::cleanPath(path));
        const auto entry =
            reinterpret_cast<TYearChartDrawerEntry>(library->resolve(YearChartDrawerEntryName));
        if (entry) {
            module = library.release();
            loaded = entry();
            return *loaded;
        }
        why = library->errorString();
    }
    throw EAppError(QStringLiteral("Не удалось загрузить модуль графика monthtax-chart.so (%1)")
                        .arg(why.isEmpty() ? modulePaths().join(QStringLiteral(", ")) : why));
}

bool YearChartDrawerLoaded()
{
    return loaded != nullptr;
}
