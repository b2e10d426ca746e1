// SPDX-License-Identifier: MIT

#include "platform/LineLayout.h"
#include "tax/common/Summary.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every character is 10 pixels wide, except 'W' (25); any text is 12 pixels
// high while the font's own height is 11, so that the two advances differ.
class TFakeMeasurer final : public TLineMeasurer {
public:
    int TextWidth(const QString &text) const override
    {
        int width = 0;
        for (const char32_t character : text.toUcs4())
            width += character == U'W' ? 25 : 10;
        return width;
    }
    int TextHeight(const QString &) const override { return 12; }
    int FontHeight() const override { return 11; }
};

// One drawn text as "page:x,y:text", so that a failure shows the whole layout.
QStringList described(const TLaidOutLines &layout)
{
    QStringList described;
    for (const TDrawnText &text : layout.Texts)
        described
            << QStringLiteral("%1:%2,%3:%4").arg(text.Page).arg(text.X).arg(text.Y).arg(text.Text);
    return described;
}

} // namespace

class TestLineLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void summaryOnOnePage();
};

void TestLineLayout::layout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("drawn");
    QTest::addColumn<int>("pages");

    // A text line advances 12 + 2, an empty line 11.
    QTest::newRow("short lines and an empty one")
        << QStringList{u"ab"_s, QString(), u"cd"_s} << 100 << 1000
        << QStringList{u"0:0,0:ab"_s, u"0:0,25:cd"_s} << 1;
    QTest::newRow("empty lines advance by the font height")
        << QStringList{QString(), QString(), u"x"_s, QString(), u"y"_s} << 100 << 1000
        << QStringList{u"0:0,22:x"_s, u"0:0,47:y"_s} << 1;
    QTest::newRow("a line exactly as wide as the page is not cut")
        << QStringList{u"abc"_s, u"d"_s} << 30 << 1000 << QStringList{u"0:0,0:abc"_s, u"0:0,14:d"_s}
        << 1;
    QTest::newRow("an over-long line goes on below")
        << QStringList{u"abcdefg"_s, u"h"_s} << 35 << 1000
        << QStringList{u"0:0,0:abc"_s, u"0:0,14:def"_s, u"0:0,28:g"_s, u"0:0,42:h"_s} << 1;
    QTest::newRow("three cuts") << QStringList{u"abcdefghij"_s} << 30 << 1000
                                << QStringList{u"0:0,0:abc"_s, u"0:0,14:def"_s, u"0:0,28:ghi"_s,
                                               u"0:0,42:j"_s}
                                << 1;
    QTest::newRow("cut by width, not by count")
        << QStringList{u"aWaW"_s} << 40 << 1000 << QStringList{u"0:0,0:aW"_s, u"0:0,14:aW"_s} << 1;
    QTest::newRow("a character wider than the page still moves on")
        << QStringList{u"WW"_s} << 20 << 1000 << QStringList{u"0:0,0:W"_s, u"0:0,14:W"_s} << 1;
    QTest::newRow("a surrogate pair is never split")
        << QStringList{u"a\U0001F600b"_s} << 15 << 1000
        << QStringList{u"0:0,0:a"_s, u"0:0,14:\U0001F600"_s, u"0:0,28:b"_s} << 1;
    QTest::newRow("cut Cyrillic") << QStringList{u"НДФЛ за Январь1300"_s} << 100 << 1000
                                  << QStringList{u"0:0,0:НДФЛ за Ян"_s, u"0:0,14:варь1300"_s} << 1;

    // After a text line y = 14 and the page breaks when y > height - 28.
    QTest::newRow("y equal to height minus twice the advance stays")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << 100 << 42
        << QStringList{u"0:0,0:a"_s, u"0:0,14:b"_s, u"1:0,0:c"_s} << 2;
    // The last line's end starts a page of its own as well.
    QTest::newRow("one pixel less breaks the page")
        << QStringList{u"a"_s, u"b"_s, u"c"_s} << 100 << 41
        << QStringList{u"0:0,0:a"_s, u"1:0,0:b"_s, u"2:0,0:c"_s} << 4;
    // An empty line has no advance of its own in the test: the page breaks
    // only when y passes the height itself.
    QTest::newRow("empty lines reach the page height")
        << QStringList{QString(), QString(), u"a"_s} << 100 << 22 << QStringList{u"0:0,22:a"_s}
        << 2;
    QTest::newRow("empty lines pass the page height")
        << QStringList{QString(), QString(), u"a"_s} << 100 << 21 << QStringList{u"1:0,0:a"_s} << 3;
    QTest::newRow("the pieces of a cut line break pages too")
        << QStringList{u"abcdef"_s} << 30 << 42 << QStringList{u"0:0,0:abc"_s, u"0:0,14:def"_s}
        << 2;
    QTest::newRow("no lines, one empty page") << QStringList{} << 100 << 1000 << QStringList{} << 1;
}

void TestLineLayout::layout()
{
    QFETCH(QStringList, lines);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, drawn);
    QFETCH(int, pages);

    const TLaidOutLines layout = LayOutLines(lines, width, height, TFakeMeasurer());
    QCOMPARE(described(layout), drawn);
    QCOMPARE(layout.PageCount, pages);
}

void TestLineLayout::summaryOnOnePage()
{
    std::array<QString, 13> fields;
    fields.fill(u"1300"_s);
    const QStringList lines = BuildSummaryLines(fields);
    // 13 text lines at 14 and 13 empty ones at 11, and room for the advance
    // of the last line twice.
    const TLaidOutLines layout =
        LayOutLines(lines, 1000, 13 * 14 + 13 * 11 + 2 * 14, TFakeMeasurer());
    QCOMPARE(layout.PageCount, 1);
    QCOMPARE(layout.Texts.size(), std::size_t{13});
    QCOMPARE(layout.Texts.back(),
             (TDrawnText{0, 0, 12 * 14 + 13 * 11, u"НДФЛ за налоговый период1300"_s}));
}

QTEST_APPLESS_MAIN(TestLineLayout)
#include "tst_linelayout.moc"
