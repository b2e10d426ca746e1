// SPDX-License-Identifier: MIT

#include "forms/Unit3.h"

#include "platform/gui/Placement.h"
#include "platform/gui/WindowFrame.h"

#include <QLabel>
#include <QLineEdit>

TForm3 *Form3 = nullptr;

namespace {

struct TMonthPlace {
    const char *LabelName;
    const char16_t *Caption;
    int LabelLeft;
    int LabelTop;
    int FieldLeft;
    int FieldTop;
};

// Months 1 to 6 in the left column, 7 to 12 in the right one.
constexpr TMonthPlace MonthPlaces[12] = {
    {"Label1", u"За Январь", 8, 35, 96, 27},        {"Label2", u"За Февраль", 8, 70, 96, 62},
    {"Label3", u"За Март", 8, 105, 96, 97},         {"Label5", u"За Апрель", 8, 135, 96, 132},
    {"Label6", u"За Май", 8, 175, 96, 167},         {"Label7", u"За Июнь", 8, 214, 96, 202},
    {"Label8", u"За Июль", 248, 35, 336, 27},       {"Label9", u"За Август", 248, 70, 336, 62},
    {"Label10", u"За Сентябрь", 248, 105, 336, 97}, {"Label11", u"За Октябрь", 248, 140, 336, 132},
    {"Label12", u"За Ноябрь", 248, 175, 336, 167},  {"Label13", u"За Декабрь", 248, 210, 336, 202},
};

} // namespace

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    SetUpToolWindow(*this, "Form3", QStringLiteral("Доходы, не подлежащие налогообложению"),
                    QSize(508, 240), TWindowSizing::Fixed);

    PlaceLabel(*this, "Label4", QStringLiteral("Доходы, не подлежащие налогообложению:"), {8, 8});
    for (int month = 1; month <= 12; ++month) {
        const TMonthPlace &place = MonthPlaces[month - 1];
        PlaceLabel(*this, place.LabelName, QString::fromUtf16(place.Caption),
                   {place.LabelLeft, place.LabelTop});
        // Written by the calculation only; the user may select and copy.
        Edit[month - 1] = PlaceControl<QLineEdit>(*this, QStringLiteral("Edit%1").arg(month),
                                                  {place.FieldLeft, place.FieldTop, 121, 21});
        Edit[month - 1]->setReadOnly(true);
    }
}

void TForm3::ShowNonTaxable(int month, const QString &value)
{
    Edit[std::size_t(month - 1)]->setText(value);
}
