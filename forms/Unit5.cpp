// SPDX-License-Identifier: MIT

#include "forms/Unit5.h"

#include "forms/CalculationReport.h"
#include "forms/ExplanationPage.h"
#include "forms/Unit8.h"
#include "forms/Windows.h"
#include "forms/YearChartPage.h"
#include "forms/YearInput.h"
#include "income/IncomeTable.h"
#include "platform/WholeFile.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/PdfDocument.h"
#include "platform/gui/Placement.h"
#include "platform/gui/Printing.h"
#include "platform/gui/SaveDialog.h"
#include "platform/gui/WindowFrame.h"
#include "tax/calc/TaxPeriod.h"
#include "tax/explain/YearDescription.h"
#include "tax/explain/YearPicture.h"
#include "tax/law/LawRules.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TForm5 *Form5 = nullptr;

namespace {

enum class TWrap { No, Yes };

struct TMonthRow {
    const char *MonthLabel;
    int LabelLeft, LabelTop;
    const char16_t *Caption;
    int FieldLeft, FieldTop;
    const char *FormulaLabel;
    int FormulaLeft, FormulaTop, FormulaWidth;
    const char16_t *FormulaHead; // up to the month's income; FormulaTail follows
};

// What every month's formula takes off its income.
constexpr char16_t FormulaTail[] =
    u"Σ Д не обл. ндфл - Σ Выч част. обл. дох. - (НВ дет. физ. лиц.)*К дет. - НВ физ. лицо)*13%";

// Months 1 to 6 in the left column, 7 to 12 in the right one.
constexpr TMonthRow MonthRows[12] = {
    {"Label2", 17, 26, u"НДФЛ за январь:", 128, 18, "Label7", 17, 48, 232, u"x1 = (Σ Д янв. - "},
    {"Label5", 17, 101, u"НДФЛ за февраль:", 128, 93, "Label15", 17, 120, 232,
     u"x2 = (Σ Д фев.  - "},
    {"Label6", 17, 178, u"НДФЛ за март:", 128, 170, "Label16", 17, 197, 232, u"x3 = (Σ Д март  - "},
    {"Label4", 17, 250, u"НДФЛ за апрель:", 128, 242, "Label17", 17, 269, 232,
     u"x4 = (Σ Д апр.  - "},
    {"Label8", 18, 322, u"НДФЛ за май:", 128, 314, "Label18", 17, 341, 232, u"x5 = (Σ Д май  - "},
    {"Label3", 19, 394, u"НДФЛ за июнь:", 128, 386, "Label19", 17, 413, 232, u"x6 = (Σ Д июнь  - "},
    {"Label9", 280, 26, u"НДФЛ за июль:", 400, 18, "Label20", 280, 45, 184, u"x7 = (Σ Д июль - "},
    {"Label12", 280, 101, u"НДФЛ за август:", 400, 93, "Label21", 280, 120, 169,
     u"x8 = (Σ Д авг. - "},
    {"Label13", 280, 178, u"НДФЛ за сентябрь:", 400, 170, "Label22", 280, 197, 187,
     u"x9 = (Σ Д сен. - "},
    {"Label11", 280, 250, u"НДФЛ за октябрь:", 400, 242, "Label23", 280, 269, 228,
     u"x10 = (Σ Д окт. - "},
    {"Label14", 280, 322, u"НДФЛ за ноябрь:", 400, 314, "Label24", 280, 341, 228,
     u"x11 = (Σ Д нояб. - "},
    {"Label10", 281, 394, u"НДФЛ за декабрь:", 400, 386, "Label25", 280, 413, 228,
     u"x12 = (Σ Д дек. - "},
};

struct TLegendRow {
    const char *Name;
    int Left, Top, Width;
    TLabelWeight Style;
    TWrap Wrap;
    const char16_t *Text;
};

// Top to bottom, as the page reads.
constexpr TLegendRow LegendRows[] = {
    {"Label36", 3, 12, 13, TLabelWeight::Bold, TWrap::No, u"Дi"},
    {"Label35", 22, 12, 331, TLabelWeight::Regular, TWrap::No,
     u"- доход, учитываемый в целях налогообложения за i - й период."},
    {"Label51", 3, 31, 105, TLabelWeight::Bold, TWrap::No, u"Д част. обл. ндфл"},
    {"Label52", 114, 31, 304, TLabelWeight::Regular, TWrap::No,
     u"-  доход налогоплательщика, частично облагаемый НДФЛ."},
    {"Label30", 3, 50, 108, TLabelWeight::Bold, TWrap::No, u"Д част. обл. ндфл:"},
    // Wider than drawn for Tahoma: wrapped, its second line ran into the next row.
    {"Label31", 117, 50, 170, TLabelWeight::Regular, TWrap::Yes,
     u"Д под.; Д мат. пом.; Д опл. лек. "},
    {"Label39", 3, 69, 116, TLabelWeight::Bold, TWrap::No, u"Выч част. обл. дох. "},
    {"Label40", 125, 69, 227, TLabelWeight::Regular, TWrap::No,
     u"- вычеты по частично облагаемым доходам."},
    {"Label32", 3, 88, 198, TLabelWeight::Bold, TWrap::No, u"Если Д част. обл. ндфл >= 4 000р "},
    {"Label27", 207, 88, 181, TLabelWeight::Regular, TWrap::Yes,
     u"==>   Выч част. обл. дох. = 4 000р"},
    {"Label33", 3, 107, 186, TLabelWeight::Bold, TWrap::No, u"Если Д част. обл. ндфл < 4 000р"},
    {"Label34", 207, 107, 241, TLabelWeight::Regular, TWrap::Yes,
     u"==>   Выч част. обл. дох. = Д част. обл. ндфл"},
    {"Label37", 3, 126, 89, TLabelWeight::Bold, TWrap::No, u"Д не обл. ндфл"},
    {"Label38", 98, 126, 269, TLabelWeight::Regular, TWrap::No,
     u"-  доход налогоплательщика, не облагаемый НДФЛ."},
    {"Label29", 3, 145, 92, TLabelWeight::Bold, TWrap::No, u"Д не обл. ндфл:"},
    {"Label28", 101, 145, 158, TLabelWeight::Regular, TWrap::Yes,
     u"Д  опл. пут.; Д един. мат. пом."},
    {"Label41", 3, 164, 64, TLabelWeight::Bold, TWrap::No, u"Д опл. пут."},
    {"Label42", 73, 164, 377, TLabelWeight::Regular, TWrap::Yes,
     u"-  доход в виде суммы полной или частичной компенсации (оплаты) работодателями своим "
     u"работникам стоимости приобретаемых путевок, за исключением туристских, на основании "
     u"которых оказываются услуги санаторнои - курортными и оздоровительными организациями, "
     u"находящимися на территории РФ."},
    {"Label43", 3, 235, 88, TLabelWeight::Bold, TWrap::No, u"Д ед. мат. пом."},
    {"Label44", 97, 235, 327, TLabelWeight::Regular, TWrap::Yes,
     u"-  доход в виде единовременной материальной помощи в связи со мертью члена семьи."},
    {"Label46", 3, 266, 39, TLabelWeight::Bold, TWrap::No, u"Д под."},
    {"Label45", 48, 266, 343, TLabelWeight::Regular, TWrap::Yes,
     u"-  доход, полученный в виде стоимости подарка от организаций и индивидуальных "
     u"предпринимателей."},
    {"Label49", 3, 298, 66, TLabelWeight::Bold, TWrap::No, u"Д мат. пом."},
    {"Label47", 75, 298, 373, TLabelWeight::Regular, TWrap::Yes,
     u"-  доход, полученный в виде суммы материальной помощи, оказываемой работодателемя своим "
     u"работникам."},
    {"Label48", 5, 330, 64, TLabelWeight::Bold, TWrap::No, u"Д опл. лек."},
    {"Label50", 75, 330, 382, TLabelWeight::Regular, TWrap::Yes,
     u"- доход, полученный в виде возмещении (оплаты) работодателями своим работникам стоимости "
     u"приобретенных ими (для них) медикаментов, назначенных им лечащим врачом."},
    {"Label53", 3, 384, 102, TLabelWeight::Bold, TWrap::No, u"НВ дет. физ. лица"},
    {"Label54", 107, 384, 347, TLabelWeight::Regular, TWrap::No,
     u"-  налоговый вычет, предоставляемый на детей физического лица."},
    {"Label55", 3, 403, 73, TLabelWeight::Bold, TWrap::No, u"НВ физ. лицо"},
    {"Label56", 78, 403, 334, TLabelWeight::Regular, TWrap::No,
     u"-  налоговый вычет, предоставляемый на само физическое лицо."},
    {"Label59", 3, 422, 507, TLabelWeight::Bold, TWrap::No,
     u"Если Σ Дi рассчитанная нарастающим итогом с начала налогового периода≤ 280 000р"},
    {"Label62", 296, 440, 118, TLabelWeight::Regular, TWrap::No, u"НВ дет. физ. лица = 0р"},
    {"Label58", 3, 441, 207, TLabelWeight::Regular, TWrap::Yes,
     u"==>  НВ дет. физ. лица = 1 000р * Кдет"},
    {"Label61", 242, 441, 36, TLabelWeight::Bold, TWrap::No, u"Иначе"},
    {"Label60", 3, 459, 500, TLabelWeight::Bold, TWrap::No,
     u"Если Σ Дi рассчитанная нарастающим итогом с начала налогового периода≤ 40 000р"},
    {"Label63", 3, 478, 134, TLabelWeight::Regular, TWrap::Yes, u"==>  НВ физ. лицо = 400р"},
    {"Label64", 178, 478, 36, TLabelWeight::Bold, TWrap::No, u"Иначе"},
    {"Label65", 242, 478, 92, TLabelWeight::Regular, TWrap::No, u"НВ физ. лицо = 0р"},
};

QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

// A month's formula under the program's own rules.
QString ownFormulaText(const TMonthRow &row)
{
    return text(row.FormulaHead) + text(FormulaTail);
}

// Printed or saved figures must be those of the inputs on screen.
const QString NoCalculationToPrint =
    QStringLiteral("Печатать нечего: расчета нет или после него изменились доходы, основания для "
                   "вычетов или налоговый период. Нажмите «Расчет НДФЛ», затем «Печать».");
const QString NoCalculationToSave =
    QStringLiteral("Сохранять нечего: расчета нет или после него изменились доходы, основания для "
                   "вычетов или налоговый период. Нажмите «Расчет НДФЛ», затем сохраните отчет.");

// The report goes beside the salary file it was computed from, under its name.
QString reportFileName(const TTaxPeriod &period)
{
    const QString &source = IncomeTable().FileName();
    if (!source.isEmpty()) {
        const QFileInfo file(source);
        return file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
    }
    return period.LawYear ? QStringLiteral("НДФЛ за %1 год.pdf").arg(*period.LawYear)
                          : QStringLiteral("НДФЛ.pdf");
}

} // namespace

TForm5::TForm5(QWidget *parent) : TNoDefaultButtonDialog(parent)
{
    SetUpToolWindow(*this, "Form5", QStringLiteral("Расчет НДФЛ"), QSize(542, 560),
                    TWindowSizing::Resizable);

    // Only the page control follows the window's size; the pages have no
    // layouts, so their controls keep their places.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    frame->addWidget(PageControl1);

    createResultsPage();
    createLegendPage();
    TabSheet3 = new TExplanationPage;
    PageControl1->addTab(TabSheet3, QStringLiteral("Подробный расчет"));
    TabSheet4 = new TYearChartPage;
    PageControl1->addTab(TabSheet4, QStringLiteral("График"));
    PageControl1->setCurrentWidget(TabSheet1);
}

void TForm5::createResultsPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Расчет НДФЛ"));

    for (int month = 1; month <= 12; ++month) {
        const TMonthRow &row = MonthRows[month - 1];
        PlaceLabel(*TabSheet1, row.MonthLabel, text(row.Caption), {row.LabelLeft, row.LabelTop},
                   TLabelWeight::Bold);
        PlaceWrappedLabel(*TabSheet1, row.FormulaLabel, ownFormulaText(row),
                          {row.FormulaLeft, row.FormulaTop}, row.FormulaWidth);
    }
    PlaceLabel(*TabSheet1, "Label1", QStringLiteral("НДФЛ за налоговый период:"), {19, 466},
               TLabelWeight::Bold);
    PlaceLabel(*TabSheet1, "Label26",
               QStringLiteral("X = x1 + x2 + x3 +x4 + x5 +x6 + x7 + x8 + x9 +x10 + x11 + x12"),
               {19, 485});

    for (int field = 1; field <= 13; ++field) {
        const QRect place = field == 13 ? QRect(192, 458, 329, 21)
                                        : QRect(MonthRows[field - 1].FieldLeft,
                                                MonthRows[field - 1].FieldTop, 121, 21);
        Edit[field - 1] =
            PlaceControl<QLineEdit>(*TabSheet1, QStringLiteral("Edit%1").arg(field), place);
        Edit[field - 1]->setReadOnly(true);
    }

    Button1 = PlaceButton(*TabSheet1, "Button1", QStringLiteral("Расчет НДФЛ"), {192, 505, 89, 25});
    Button3 = PlaceButton(*TabSheet1, "Button3", QStringLiteral("Печать"), {303, 505, 98, 25});
    Button2 =
        PlaceButton(*TabSheet1, "Button2", QStringLiteral("Сброс данных"), {424, 505, 97, 25});
    Button6 = PlaceButton(*TabSheet1, "Button6", QStringLiteral("Сохранить отчет в PDF…"),
                          {17, 505, 165, 25});
    Button6->setToolTip(QStringLiteral("Отчет о последнем расчете в файл PDF, без принтера"));
    SaveDialog3 = NewControl<TSaveDialog>(*TabSheet1, "SaveDialog3");
    SaveDialog3->Filter = QStringLiteral("документы PDF (*.pdf)|*.pdf|все файлы|*.*");
    SaveDialog3->DefaultExt = QStringLiteral("pdf");

    Label68 = PlaceLabel(*TabSheet1, "Label68", TaxPeriodRulesLine(TTaxPeriod{}), {17, 1});

    Memo1 = NewControl<QPlainTextEdit>(*TabSheet1, "Memo1");
    Memo1->setVisible(false);

    for (int field = 1; field < 13; ++field)
        setTabOrder(Edit[field - 1], Edit[field]);
    setTabOrder(Edit[12], Button2);
    setTabOrder(Button2, Button1);
    setTabOrder(Button1, Button3);
    setTabOrder(Button3, Button6);

    ConnectHandler(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
    ConnectHandler(Button3, &QPushButton::clicked, this, &TForm5::Button3Click);
    ConnectHandler(Button6, &QPushButton::clicked, this, &TForm5::Button6Click);

    // The rule runs for moves over the page itself. A move over a control
    // belongs to that control: none may hand it on to the page, not even
    // while a button is held after pressing on a label. The keyboard reaches
    // "Печать" too: the rule also runs when the focus comes to the page by
    // Tab, as it runs after a calculation.
    for (QWidget *child : TabSheet1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        child->setAttribute(Qt::WA_NoMousePropagation);
        child->installEventFilter(this);
    }
    TabSheet1->setMouseTracking(true);
    TabSheet1->installEventFilter(this);
}

void TForm5::createLegendPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Условные обозначения"));
    const QLabel *previous = nullptr;
    int previousTop = -1;
    for (const TLegendRow &row : LegendRows) {
        QLabel *label =
            row.Wrap == TWrap::Yes
                ? PlaceWrappedLabel(*TabSheet2, row.Name, text(row.Text), {row.Left, row.Top},
                                    row.Width, row.Style)
                : PlaceLabel(*TabSheet2, row.Name, text(row.Text), {row.Left, row.Top}, row.Style);
        // A symbol set in a wider bold face than the layout's must not run
        // into its explanation on the same line.
        constexpr int MinimumGap = 4;
        if (previous && row.Top == previousTop &&
            label->x() < previous->geometry().right() + 1 + MinimumGap)
            label->move(previous->geometry().right() + 1 + MinimumGap, label->y());
        previous = label;
        previousTop = row.Top;
    }
    Memo3 = PlaceControl<QPlainTextEdit>(*TabSheet2, "Memo3", {3, 8, 528, 496});
    Memo3->setReadOnly(true);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->hide();
}

void TForm5::Button1Click()
{
    // The page, the printout and the report show only a calculation that
    // went through.
    TabSheet3->Clear();
    TabSheet4->Clear();
    m_lastCalculation.reset();
    m_shownInput = CurrentYearInput();
    TTaxDelivery deliver;
    deliver.MonthTax = [this](int month, const QString &value) { Edit[month - 1]->setText(value); };
    deliver.PeriodTax = [this](const QString &value) { Edit[12]->setText(value); };
    deliver.NonTaxable = [this](int month, const QString &value) {
        Q_EMIT NonTaxableFigured(month, value);
    };
    TYearCalculation year = CalculateCurrentYear(deliver);
    TabSheet3->ShowExplanation(ExplainYear(year));
    TabSheet4->ShowPicture(PictureOfYear(year));
    m_lastCalculation = std::move(year);
    TabSheet1MouseMove();
}

void TForm5::ShowTaxPeriod(const TTaxPeriod &period)
{
    setWindowTitle(CalculationCaption(period));
    for (int month = 1; month <= 12; ++month) {
        const TMonthRow &row = MonthRows[month - 1];
        auto *label = TabSheet1->findChild<QLabel *>(QLatin1StringView(row.FormulaLabel));
        label->setText(period.LawYear ? LawYearFormulaText(month, *period.LawYear)
                                      : ownFormulaText(row));
        label->resize(row.FormulaWidth, label->heightForWidth(row.FormulaWidth));
    }
    Label68->setText(TaxPeriodRulesLine(period));
    Label68->adjustSize();

    // The design's legend explains the own formulas' symbols; a law year
    // has its rules instead.
    for (QLabel *label : TabSheet2->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        label->setVisible(!period.LawYear);
    if (period.LawYear)
        Memo3->setPlainText(TaxPeriodRulesText(period, WindowRules()).join(u'\n'));
    else
        Memo3->clear();
    Memo3->setVisible(period.LawYear.has_value());
    Button2Click();
}

void TForm5::Button2Click()
{
    for (QLineEdit *edit : Edit)
        edit->clear();
    TabSheet3->Clear();
    TabSheet4->Clear();
    m_shownInput.reset();
    m_lastCalculation.reset();
}

const TYearCalculation *TForm5::LastCalculation() const
{
    return m_lastCalculation ? &*m_lastCalculation : nullptr;
}

void TForm5::InputsChanged()
{
    if (m_shownInput && CurrentYearInput() != *m_shownInput)
        Button2Click();
}

void TForm5::Button3Click()
{
    if (!m_lastCalculation) {
        ShowMessage(NoCalculationToPrint);
        return;
    }
    std::array<QString, 13> fieldTexts;
    for (int field = 0; field < 13; ++field)
        fieldTexts[field] = Edit[field]->text();
    Memo1->clear();
    Memo1->setPlainText(PeriodSummaryLines(ChosenPeriod(), fieldTexts).join(u'\n'));
    PrintLinesWithDialog(this, Memo1->toPlainText().split(u'\n'));
}

void TForm5::Button6Click()
{
    if (!m_lastCalculation) {
        ShowMessage(NoCalculationToSave);
        return;
    }
    const TTaxPeriod period = ChosenPeriod();
    SaveDialog3->FileName = reportFileName(period);
    if (!SaveDialog3->Execute())
        return;

    std::optional<TReconciliation> reconciliation;
    if (const std::optional<TWithheldAmounts> withheld = PayslipWindow().WithheldAmounts())
        reconciliation = ReconcileYear(*m_lastCalculation, *withheld);
    // The chart a page wide on A4 at 300 dots an inch.
    const TPdfImage chart{QStringLiteral("chart.png"), TabSheet4->RenderImage(QSize(2000, 1250))};
    const TIncomeTable &table = IncomeTable();
    const TCalculationReport report{*m_lastCalculation,       period,         table.FileName(),
                                    table.ChangedSinceFile(), table.Source(), table.IsSampleYear(),
                                    reconciliation,           chart.Name};
    const QByteArray pdf =
        PdfOfHtml(CalculationReportHtml(report), CalculationCaption(period), {chart});
    const QString &fileName = SaveDialog3->FileName;
    SaveFileInRussian(fileName, [&] { WriteFileWhole(fileName, pdf); });
    // The page has no room for a line of its own: the main window's status
    // line, in sight beside this window, says it.
    ReportSavedInStatusLine(fileName);
}

void TForm5::TabSheet1MouseMove()
{
    const bool hasPeriodTax = !Edit[12]->text().isEmpty();
    Q_EMIT PeriodTaxShown(hasPeriodTax);
    Button3->setEnabled(hasPeriodTax);
}

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabSheet1 && event->type() == QEvent::MouseMove)
        Guarded([this] { TabSheet1MouseMove(); });
    if (event->type() == QEvent::FocusIn && watched != TabSheet1) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            Guarded([this] { TabSheet1MouseMove(); });
    }
    return QDialog::eventFilter(watched, event);
}
