// SPDX-License-Identifier: MIT

// The manual page of the command-line companion against its --help: both
// languages list the same options, each with or without a value, and the
// same choices where the value is one of a list.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "--children VALUE", "--format text|csv|json", "--help": how an option is
// written, whatever the language names its value.
QString optionForm(const QString &name, QString value)
{
    // "--disabled-child[=K]": a value that may follow an equals sign.
    if (const qsizetype optional = name.indexOf(u"[="_s); optional > 0)
        return name.left(optional) + u" [=VALUE]"_s;
    value.remove(u' ');
    if (value.isEmpty())
        return name;
    return name + u' ' + (value.contains(u'|') ? value : u"VALUE"_s);
}

QStringList helpOptions()
{
    QProcess process;
    process.start(QStringLiteral(MONTHTAX_CLI), {u"--help"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("%s --help failed", MONTHTAX_CLI);
    // "  --children N     text" or "  -h, --help     text": names, a value, two blanks;
    // "  --disabled-child[=K]     text" for a value that may follow.
    static const QRegularExpression line(
        uR"(^ +((?:--?[a-z][a-z0-9-]*, )*--?[a-z][a-z0-9-]*(?:\[=[^\] ]+\])?)( [^ ]+)?(?:  |$))"_s);
    QStringList options;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        for (const QString &name : match.captured(1).split(u", "_s))
            options << optionForm(name, match.captured(2));
    }
    options.sort();
    return options;
}

// The head lines of the .TP paragraphs of the options section: ".BI \-\-children " N"".
QStringList manPageOptions(const QString &page, const QString &section)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(page));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QStringList options;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(u".SH "_s))
            inSection = lines[i] == u".SH "_s + section;
        if (!inSection || lines[i] != u".TP"_s || i + 1 == lines.size())
            continue;
        QString head = lines[i + 1];
        head.remove(QRegularExpression(uR"(^\.[BIR]+ )"_s));
        head.remove(u'"').replace(u"\\-"_s, u"-"_s).remove(u"\\%"_s);
        // Names first, with commas between aliases; the rest is the value.
        QStringList words = head.split(u' ', Qt::SkipEmptyParts);
        QStringList names;
        while (!words.isEmpty() && (words.front().startsWith(u'-') || words.front() == u",")) {
            const QString word = words.takeFirst();
            if (word != u",")
                names << word.chopped(word.endsWith(u',') ? 1 : 0);
        }
        for (const QString &name : names)
            options << optionForm(name, words.join(QString()));
    }
    options.sort();
    return options;
}

} // namespace

class TestManPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void optionsAsInHelp_data();
    void optionsAsInHelp();
};

void TestManPage::optionsAsInHelp_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("section");
    QTest::newRow("ru") << QStringLiteral(MONTHTAX_MAN_DIR "/ru/monthtax-cli.1") << u"ПАРАМЕТРЫ"_s;
    QTest::newRow("en") << QStringLiteral(MONTHTAX_MAN_DIR "/en/monthtax-cli.1") << u"OPTIONS"_s;
}

void TestManPage::optionsAsInHelp()
{
    QFETCH(QString, page);
    QFETCH(QString, section);
    const QStringList help = helpOptions();
    QVERIFY2(help.contains(u"--help"_s), qPrintable(help.join(u", ")));
    QVERIFY2(help.contains(u"--format text|csv|json"_s), qPrintable(help.join(u", ")));

    QCOMPARE(manPageOptions(page, section), help);
}

QTEST_GUILESS_MAIN(TestManPage)
#include "tst_manpage.moc"
