/*
 * Checks the text format helpers under chosen locales. chooseRange and askRange turn typed row
 * bounds into a range. appendGraphLine writes a date, time and level line. textToDateTime and
 * textToNumber read those texts back, and levelText formats a level. Locales are set as the
 * default through LocaleGuard and then captured by RegionalFormat::current(), or, in the last
 * test, passed directly with RegionalFormat::of. Most expectations are exact texts or values built
 * with at(), which gives TDateTime values to the millisecond.
 */
#include "app/Catalogue.h"
#include "data/DateTimeText.h"
#include "data/TextFields.h"
#include "data/TextRange.h"
#include "support/ScriptedTextUi.h"

#include <QtTest>
#include <cmath>

namespace {

// Day 0 of TDateTime as at() counts it: at(1899, 12, 31, 12, 0, 0, 0) is 1.5.
const QDate kEpoch(1899, 12, 30);

TDateTime at(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // Whole days since kEpoch plus the time of day in milliseconds divided by the 86400000 ms of a
    // day.
    return double(kEpoch.daysTo(QDate(y, mo, d))) + ((h * 3600.0 + mi * 60.0 + s) * 1000.0 + ms) / 86400000.0;
}

QByteArray line(TDateTime x, float level, char sep)
{
    QByteArray out;
    // out starts empty, so the result is just this one line. The expected texts show
    // appendGraphLine adds no line end.
    appendGraphLine(out, x, level, sep, RegionalFormat::current());
    return out;
}

// Restores the default locale after each test that changes it.
struct LocaleGuard {
    // saved is default-constructed before the constructor body runs, so it holds the default
    // locale from before setDefault changes it. The destructor puts that locale back.
    QLocale saved;
    explicit LocaleGuard(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

RangeEntry selection(const char *from, const char *to)
{
    return RangeEntry{false, QString::fromLatin1(from), QString::fromLatin1(to)};
}

} // namespace

class TestTextFormats : public QObject {
    Q_OBJECT
private slots:
    void rangeRules_data();
    void rangeRules();
    void rangeFailures();
    void rangeDialog();
    void graphLine_data();
    void graphLine();
    void dateTimeRoundTrip_data();
    void dateTimeRoundTrip();
    void dateTimeForms();
    void millisecondsReadInEitherForm();
    void numberTexts();
    void everyLocaleReadsItsOwnLines();
};

void TestTextFormats::rangeRules_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    // With all set, the texts "7" and "9" are ignored and the range is 1..count. Blanks around a
    // bound and a plus sign are accepted. An end of 99 is cut to 40.
    QTest::newRow("all") << true << "7" << "9" << qint64(40) << qint64(1) << qint64(40);
    QTest::newRow("20 and 5") << false << "20" << "5" << qint64(40) << qint64(5) << qint64(20);
    QTest::newRow("-3 and 7") << false << "-3" << "7" << qint64(40) << qint64(3) << qint64(7);
    QTest::newRow("0 and 7") << false << "0" << "7" << qint64(40) << qint64(1) << qint64(7);
    QTest::newRow("1 and 1000 on 40") << false << "1" << "1000" << qint64(40) << qint64(1) << qint64(40);
    QTest::newRow("blanks and plus") << false << " +2 " << "3" << qint64(40) << qint64(2) << qint64(3);
    QTest::newRow("start one below end clamps") << false << "40" << "99" << qint64(40) << qint64(40) << qint64(40);
}

void TestTextFormats::rangeRules()
{
    QFETCH(bool, all);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qint64, count);
    // chooseRange works on the entry alone, without any dialog, and reports its outcome in status.
    const RangeChoice c = chooseRange(RangeEntry{all, from, to}, count);
    QCOMPARE(c.status, RangeChoice::Ok);
    QTEST(c.start, "start");
    QTEST(c.end, "end");
}

void TestTextFormats::rangeFailures()
{
    // Not integers: the catalogue's message, nothing chosen.
    for (const RangeEntry &e : {selection("x", "7"), selection("1", ""), selection("1.5", "7"),
                                selection("1", "99999999999")}) {
        const RangeChoice c = chooseRange(e, 40);
        QCOMPARE(c.status, RangeChoice::NotInteger);
        QCOMPARE(c.message, LoadStr(41));
    }
    // A start beyond the end after clamping writes nothing and says so.
    RangeChoice c = chooseRange(selection("50", "60"), 40);
    QCOMPARE(c.status, RangeChoice::Empty);
    QVERIFY(!c.message.isEmpty());
    c = chooseRange(selection("41", "41"), 40);
    QCOMPARE(c.status, RangeChoice::Empty);
    // No data at all.
    c = chooseRange(RangeEntry{}, 0);
    QCOMPARE(c.status, RangeChoice::Empty);
    QVERIFY(!c.message.isEmpty());
}

// askRange shows the dialog with the given caption and count. A cancelled dialog returns Cancelled
// silently. A bad entry is both returned and shown as the catalogue message, while a good range
// shows nothing.
void TestTextFormats::rangeDialog()
{
    ScriptedTextUi ui;
    ui.rangeAnswer = std::nullopt;
    RangeChoice c = askRange(ui, QStringLiteral("Daten speichern"), 12);
    QCOMPARE(c.status, RangeChoice::Cancelled);
    QCOMPARE(ui.rangeCaption, QStringLiteral("Daten speichern"));
    QCOMPARE(ui.rangeCount, qint64(12));
    QVERIFY(ui.messages.isEmpty());

    ui.rangeAnswer = selection("a", "3");
    c = askRange(ui, QStringLiteral("x"), 12);
    QCOMPARE(c.status, RangeChoice::NotInteger);
    QCOMPARE(ui.messages, QStringList{LoadStr(41)});

    ui.messages.clear();
    ui.rangeAnswer = selection("3", "5");
    c = askRange(ui, QStringLiteral("x"), 12);
    QCOMPARE(c.status, RangeChoice::Ok);
    QCOMPARE(c.start, qint64(3));
    QCOMPARE(c.end, qint64(5));
    QVERIFY(ui.messages.isEmpty());
}

void TestTextFormats::graphLine_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("x");
    QTest::addColumn<float>("level");
    QTest::addColumn<char>("sep");
    QTest::addColumn<QByteArray>("expected");
    const TDateTime t5 = at(2010, 12, 31, 14, 5, 30, 5);
    const TDateTime t250 = at(2010, 12, 31, 14, 5, 30, 250);
    // German lines write two-digit hours and three millisecond digits ("14:05:30,005",
    // "03:04:05,000") and one decimal for the level.
    QTest::newRow("de 5 ms tab") << "de_DE" << t5 << 56.7f << '\t' << QByteArray("31.12.2010\t14:05:30,005\t56,7");
    // A time or level that holds the comma is quoted, so that it stays one field.
    QTest::newRow("de 250 ms comma") << "de_DE" << t250 << 56.7f << ','
                                     << QByteArray("31.12.2010,\"14:05:30,250\",\"56,7\"");
    QTest::newRow("en 5 ms tab") << "en_US" << t5 << 56.7f << '\t' << QByteArray("12/31/2010\t14:05:30.005\t56.7");
    QTest::newRow("en 250 ms comma") << "en_US" << t250 << 56.7f << ',' << QByteArray("12/31/2010,14:05:30.250,56.7");
    QTest::newRow("de zero ms, early hour") << "de_DE" << at(2011, 1, 2, 3, 4, 5, 0) << 30.0f << '\t'
                                           << QByteArray("02.01.2011\t03:04:05,000\t30,0");
    // Rounded to the millisecond before the split, also across midnight.
    QTest::newRow("de rounds up") << "de_DE" << at(2010, 12, 31, 14, 5, 30, 999) + 0.6 / 86400000.0 << 99.95f
                                  << '\t' << QByteArray("31.12.2010\t14:05:31,000\t100,0");
    // Here the rounding crosses midnight, so the date field moves to 01.01.2011 as well.
    QTest::newRow("de midnight") << "de_DE" << at(2010, 12, 31, 23, 59, 59, 999) + 0.7 / 86400000.0 << 45.0f
                                 << '\t' << QByteArray("01.01.2011\t00:00:00,000\t45,0");
    // The English date has no leading zeros ("2/29/2012"), and -1.25f is written as "-1.3".
    QTest::newRow("en negative level") << "en_US" << at(2012, 2, 29, 12, 0, 0, 100) << -1.25f << '\t'
                                       << QByteArray("2/29/2012\t12:00:00.100\t-1.3");
}

void TestTextFormats::graphLine()
{
    QFETCH(QString, locale);
    QFETCH(double, x);
    QFETCH(float, level);
    QFETCH(char, sep);
    LocaleGuard guard{QLocale(locale)};
    QTEST(line(x, level, sep), "expected");
}

void TestTextFormats::dateTimeRoundTrip_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("German") << "de_DE";
    QTest::newRow("English US") << "en_US";
    QTest::newRow("English GB") << "en_GB";
}

// Each line is split at its two tabs, and date and time are rejoined with one blank, the form
// textToDateTime reads. The read value must be within 0.01 ms of the written one.
void TestTextFormats::dateTimeRoundTrip()
{
    QFETCH(QString, locale);
    LocaleGuard guard{QLocale(locale)};
    const RegionalFormat f = RegionalFormat::current();
    // The date and time of a graph line read back as one "date time" text.
    const TDateTime xs[] = {at(2010, 12, 31, 14, 5, 30, 5), at(1999, 1, 9, 0, 0, 0, 0),
                            at(2024, 2, 29, 23, 59, 59, 999), at(2026, 7, 4, 9, 8, 7, 60)};
    for (const TDateTime x : xs) {
        QByteArray l;
        appendGraphLine(l, x, 50.0f, '\t', f);
        const QList<QByteArray> fields = l.split('\t');
        QCOMPARE(fields.size(), 3);
        const QByteArray text = fields[0] + ' ' + fields[1];
        const std::optional<TDateTime> back = textToDateTime(text.toStdString(), f);
        QVERIFY2(back.has_value(), text.constData());
        QVERIFY2(std::fabs(*back - x) * 86400000.0 < 0.01, text.constData());
        // The level as written reads back as the number.
        const std::optional<double> v = textToNumber(fields[2].toStdString(), f);
        QVERIFY(v.has_value());
        QCOMPARE(*v, 50.0);
    }
    // levelText's own output reads back as the number, within 1e-9.
    const std::optional<double> v = textToNumber(levelText(-56.7f, f).toStdString(), f);
    QVERIFY(v.has_value());
    QVERIFY(std::fabs(*v + 56.7) < 1e-9);
}

void TestTextFormats::dateTimeForms()
{
    {
        LocaleGuard guard{QLocale(QStringLiteral("de_DE"))};
        const RegionalFormat f = RegionalFormat::current();
        auto conv = [&](const char *s) { return textToDateTime(s, f); };
        // German input may give the hour alone, two blanks between date and time, a two-digit year
        // ("10" becomes 2010), one-digit day, month and hour, and two millisecond digits (",25" is
        // 25 ms).
        QCOMPARE(conv("31.12.2010 14"), std::optional<TDateTime>(at(2010, 12, 31, 14, 0, 0, 0)));
        QCOMPARE(conv("31.12.2010  14:05"), std::optional<TDateTime>(at(2010, 12, 31, 14, 5, 0, 0)));
        QCOMPARE(conv("31.12.10 14:05:30"), std::optional<TDateTime>(at(2010, 12, 31, 14, 5, 30, 0)));
        QCOMPARE(conv("1.2.2010 7:05:30,25"), std::optional<TDateTime>(at(2010, 2, 1, 7, 5, 30, 25)));
        // Not in full a date and a time.
        for (const char *bad : {"", "31.12.2010", "31.12.201014:00", "31.12.2010 ", "32.12.2010 14:00",
                                "31.13.2010 14:00", "31/12/2010 14:00", "31.12.2010 24:00", "31.12.2010 14:60",
                                "31.12.2010 14:05:30,25x", "31.12.2010 14:05:30,1234", "x31.12.2010 14:00",
                                "29.02.2011 10:00", "31.12.2010 13 PM"})
            QVERIFY2(!conv(bad).has_value(), bad);
    }
    {
        LocaleGuard guard{QLocale(QStringLiteral("en_US"))};
        const RegionalFormat f = RegionalFormat::current();
        auto conv = [&](const char *s) { return textToDateTime(s, f); };
        // English input takes AM/PM in either letter case, with 12 AM as hour 0 and 12 PM as hour
        // 12. It also accepts a 24-hour time without a marker, and it rejects the German date
        // order and month 13.
        QCOMPARE(conv("12/31/2010 2:05:30 PM"), std::optional<TDateTime>(at(2010, 12, 31, 14, 5, 30, 0)));
        QCOMPARE(conv("12/31/2010 12:00 am"), std::optional<TDateTime>(at(2010, 12, 31, 0, 0, 0, 0)));
        QCOMPARE(conv("12/31/2010 12:30 PM"), std::optional<TDateTime>(at(2010, 12, 31, 12, 30, 0, 0)));
        QCOMPARE(conv("1/2/2010 14:05:30.250"), std::optional<TDateTime>(at(2010, 1, 2, 14, 5, 30, 250)));
        QVERIFY(!conv("31.12.2010 14:00").has_value());
        QVERIFY(!conv("13/1/2010 14:00").has_value());
        // A comma before the milliseconds, as a file written under German settings has it.
        QCOMPARE(conv("1/2/2010 14:05:30,250"), std::optional<TDateTime>(at(2010, 1, 2, 14, 5, 30, 250)));
    }
}

void TestTextFormats::millisecondsReadInEitherForm()
{
    // Under either settings a point or a comma may stand before the milliseconds, and their digits
    // count milliseconds: "30.5" (a file written without leading zeros) is 5 ms, as is "30,005".
    // Other characters there are refused.
    for (const char *name : {"de_DE", "en_US"}) {
        LocaleGuard guard{QLocale(QLatin1String(name))};
        const RegionalFormat f = RegionalFormat::current();
        // The date part uses the locale's own short format, so only the time part varies across
        // both locales.
        const QByteArray date = QLocale().toString(QDate(2010, 12, 31), f.shortDate).toUtf8() + ' ';
        for (const char *time : {"14:05:30.5", "14:05:30,5", "14:05:30.005", "14:05:30,005"})
            QCOMPARE(textToDateTime((date + time).toStdString(), f), std::optional<TDateTime>(at(2010, 12, 31, 14, 5, 30, 5)));
        // The digits give milliseconds as a number, not as a fraction: "30.90" is 90 ms, not 900.
        QCOMPARE(textToDateTime((date + "14:05:30.90").toStdString(), f), std::optional<TDateTime>(at(2010, 12, 31, 14, 5, 30, 90)));
        QVERIFY(!textToDateTime((date + "14:05:30;5").toStdString(), f).has_value());
        // Milliseconds are accepted only after seconds, so "14:05.5" fails.
        QVERIFY(!textToDateTime((date + "14:05.5").toStdString(), f).has_value());
    }
}

void TestTextFormats::numberTexts()
{
    {
        LocaleGuard guard{QLocale(QStringLiteral("de_DE"))};
        const RegionalFormat f = RegionalFormat::current();
        // Surrounding blanks and a sign are allowed. Grouping separators, the other decimal sign,
        // units, "inf", "nan" and repeated separators are refused.
        QCOMPARE(textToNumber("56,7", f), std::optional<double>(56.7));
        QCOMPARE(textToNumber(" -3,5 ", f), std::optional<double>(-3.5));
        QCOMPARE(textToNumber("+100", f), std::optional<double>(100.0));
        for (const char *bad : {"", " ", "56.7", "1.000,5", "56,7dB", "abc", ",", "inf", "nan", "1,2,3"})
            QVERIFY2(!textToNumber(bad, f).has_value(), bad);
        // levelText always writes one decimal and no grouping: 1234.56f gives "1234,6". Values
        // that round to zero, negative ones included, give "0,0" without a minus sign.
        QCOMPARE(levelText(56.7f, f), QStringLiteral("56,7"));
        QCOMPARE(levelText(1234.56f, f), QStringLiteral("1234,6"));
        QCOMPARE(levelText(0.05f, f), QStringLiteral("0,1"));
        QCOMPARE(levelText(0.04f, f), QStringLiteral("0,0"));
        QCOMPARE(levelText(-0.04f, f), QStringLiteral("0,0"));
        QCOMPARE(levelText(0.0f, f), QStringLiteral("0,0"));
        QCOMPARE(levelText(9999.0f, f), QStringLiteral("9999,0"));
        QCOMPARE(levelText(130.0f, f), QStringLiteral("130,0"));
        QCOMPARE(levelText(0.00001f, f), QStringLiteral("0,0"));
    }
    {
        LocaleGuard guard{QLocale(QStringLiteral("en_US"))};
        const RegionalFormat f = RegionalFormat::current();
        QCOMPARE(textToNumber("56.7", f), std::optional<double>(56.7));
        // Under English settings the comma is refused both as a decimal sign and as grouping, as
        // are "1e" and a doubled sign.
        for (const char *bad : {"56,7", "1,000.5", "1e", "--1"})
            QVERIFY2(!textToNumber(bad, f).has_value(), bad);
        QCOMPARE(levelText(1234.56f, f), QStringLiteral("1234.6"));
    }
}

// Failures are collected rather than stopped at, so one run reports every locale and line that
// does not read back. The check here is exact equality, not a tolerance.
void TestTextFormats::everyLocaleReadsItsOwnLines()
{
    // A graph line written under any locale Qt knows, tab- or comma-separated, gives back its date,
    // time and level when its fields are read under the same locale.
    const TDateTime xs[] = {at(2010, 12, 31, 14, 5, 30, 5), at(2024, 2, 29, 23, 59, 59, 999)};
    QStringList failures;
    qsizetype locales = 0;
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        ++locales;
        // RegionalFormat::of takes each locale directly, so the default locale is never changed in
        // this loop.
        const RegionalFormat f = RegionalFormat::of(locale);
        for (const char sep : {'\t', ','}) {
            for (const TDateTime x : xs) {
                QByteArray l;
                appendGraphLine(l, x, -56.7f, sep, f);
                std::vector<std::string_view> fields;
                std::string scratch;
                // splitFields splits with the same separator, and the comma case depends on it
                // keeping quoted fields such as "14:05:30,250" whole. scratch is passed along with
                // fields and stays alive through the checks.
                splitFields(std::string_view(l.constData(), size_t(l.size())), sep, fields, scratch);
                const bool ok = fields.size() == 3
                                && textToDateTime(std::string(fields[0]) + ' ' + std::string(fields[1]), f) == std::optional<TDateTime>(x)
                                && textToNumber(fields[2], f) == std::optional<double>(-56.7);
                if (!ok)
                    failures << locale.name() + QLatin1Char(' ') + QString::fromUtf8(l);
            }
        }
    }
    // Requiring over 300 locales keeps the test from passing when the locale list is nearly empty.
    QVERIFY(locales > 300);
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 lines: ").arg(failures.size()) + failures.join(QStringLiteral(" | "))));
}

QTEST_GUILESS_MAIN(TestTextFormats)
#include "test_textformats.moc"
