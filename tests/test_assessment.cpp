// The assessment of a monitoring folder against figures computed by hand: TA Lärm rating levels
// with rest periods on workdays, Sundays and a state's holiday, the loudest night hour, an
// impulsive hour, an exclusion and a KT by share; the clock-change nights of 7 and 9 hours; Lden
// with its `all` row; the public holidays; and adjustments that must be refused.
#include "assess/AssessmentCsv.h"
#include "support/AssessFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>
#include <map>

namespace {

// Options for a TA Lärm assessment of the single day date, in area and state; every other option
// keeps its default.
Assessment::Options taLaerm(const char *date, TaLaerm::Area area, GermanHolidays::State state)
{
    Assessment::Options o;
    o.from = o.to = MonitorText::dayOfDate(QDate::fromString(QString::fromLatin1(date), Qt::ISODate));
    o.area = area;
    o.state = state;
    return o;
}

// The assessment as CSV, one row per hour when hours is true; an error is only printed, so the
// test's own checks fail on the rows it lacks.
QByteArray assessed(const QString &dir, const Assessment::Options &o, bool hours)
{
    const Assessment::Result r = Assessment::assessFolder(dir, o);
    if (!r.error.isEmpty())
        qWarning("%s", qPrintable(r.error));
    return AssessmentCsv::text(r, hours);
}

using Expect = std::vector<std::pair<const char *, const char *>>;

} // namespace

class TestAssessment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before any folder is written, so the local times, offsets and days in writeFolder
        // and in the assessment follow Berlin time with its summer-time changes; tzset makes the C
        // library take up the new zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void taLaermRules_data()
    {
        using enum TaLaerm::Area;
        using enum GermanHolidays::State;
        QTest::addColumn<std::vector<Spell>>("spells");
        QTest::addColumn<QByteArray>("adjustments");
        QTest::addColumn<Assessment::Options>("options");
        QTest::addColumn<QByteArray>("hour"); // the --hours row to check; empty: the day row
        QTest::addColumn<Expect>("expect");

        // 50 dB throughout: Lr = 50 + 10*lg((13 + 3*10^0.6)/16) on a workday (3 rest hours of 16)
        // and 50 + 10*lg((9 + 7*10^0.6)/16) on Sundays and holidays (7 rest hours).
        const std::vector<Spell> steady{{"2026-12-01T00:00:00", "2026-12-03T00:00:00", 500}};
        // Worked: 10^0.6 = 3.98, (13 + 3*3.98)/16 = 1.56 and 10*lg 1.56 = 1.9 dB of KR, so Lr 51.9
        // stays under 55 while the night's 50 exceeds 40. The spells run on into the next day
        // because the night of 1 December lasts into the morning of the 2nd.
        QTest::newRow("workday WA") << steady << QByteArray() << taLaerm("2026-12-01", WA, NW) << QByteArray()
                                    << Expect{{"day_type", "workday"}, {"coverage_day", "100.0"}, {"LAeq_day", "50.0"},
                                              {"KI_day", "0.0"}, {"KT_day", "0.0"}, {"KR_day", "1.9"}, {"Lr_day", "51.9"},
                                              {"limit_day", "55"}, {"verdict_day", "ok"}, {"LAFmax_day", "50.0"},
                                              {"peak_day", "ok"}, {"coverage_night", "100.0"}, {"Lr_night", "50.0"},
                                              {"limit_night", "40"}, {"verdict_night", "exceeded"}, {"peak_night", "ok"},
                                              {"excluded_s", "0.0"}, {"left_out_samples", "0"}};
        const std::vector<Spell> sunday{{"2026-12-06T00:00:00", "2026-12-08T00:00:00", 500}};
        // 6 December 2026 is a Sunday: (9 + 7*3.98)/16 = 2.30 and 10*lg 2.30 = 3.6.
        QTest::newRow("Sunday WA") << sunday << QByteArray() << taLaerm("2026-12-06", WA, NW) << QByteArray()
                                   << Expect{{"day_type", "sunday"}, {"KR_day", "3.6"}, {"Lr_day", "53.6"}};
        // Corpus Christi: a public holiday in North Rhine-Westphalia, not in Berlin.
        const std::vector<Spell> june{{"2026-06-04T00:00:00", "2026-06-06T00:00:00", 500}};
        // 4 June 2026 in NW is rated like a Sunday, 53.6, and exceeds the 50 of area WR.
        QTest::newRow("holiday NW") << june << QByteArray() << taLaerm("2026-06-04", WR, NW) << QByteArray()
                                    << Expect{{"day_type", "holiday"}, {"Lr_day", "53.6"}, {"limit_day", "50"},
                                              {"verdict_day", "exceeded"}};
        // The same day in BE is a workday, and its 51.9 still exceeds 50.
        QTest::newRow("no holiday BE") << june << QByteArray() << taLaerm("2026-06-04", WR, BE) << QByteArray()
                                       << Expect{{"day_type", "workday"}, {"Lr_day", "51.9"}, {"verdict_day", "exceeded"}};
        // Without KR, Lr equals the LAeq of 50, and the night's verdict is ok too.
        QTest::newRow("GE has no rest periods") << steady << QByteArray() << taLaerm("2026-12-01", GE, NW) << QByteArray()
                                                << Expect{{"KR_day", "0.0"}, {"Lr_day", "50.0"}, {"verdict_day", "ok"},
                                                          {"verdict_night", "ok"}};
        // Night at 40 dB with 03:00-04:00 at 52 dB: that hour is the night's, and its level is Lr.
        QTest::newRow("loudest night hour")
            << std::vector<Spell>{{"2026-12-01T00:00:00", "2026-12-03T00:00:00", 400},
                                  {"2026-12-02T03:00:00", "2026-12-02T04:00:00", 520}}
            << QByteArray() << taLaerm("2026-12-01", WA, NW) << QByteArray()
            << Expect{{"night_hour", "03:00"}, {"LAeq_night", "52.0"}, {"Lr_night", "52.0"}, {"verdict_night", "exceeded"},
                      {"LAFmax_night", "52.0"}, {"peak_night", "ok"}};
        // One line in five at 70 dB, the others at 50: LAeq = 10*lg((10^7 + 4*10^5)/5) = 63.18, every
        // 5 s block holds a 70 dB maximum, so LAFTeq = 70 and KI = 6.82.
        QTest::newRow("impulsive hour")
            << std::vector<Spell>{{"2026-12-01T00:00:00", "2026-12-03T00:00:00", 500},
                                  {"2026-12-01T10:00:00", "2026-12-01T11:00:00", 500, 700}}
            << QByteArray() << taLaerm("2026-12-01", GE, NW) << QByteArray("2026-12-01T10:00:00+01:00")
            << Expect{{"band", "day"}, {"coverage", "100.0"}, {"LAeq", "63.2"}, {"LAFTeq", "70.0"}, {"KI", "6.8"},
                      {"KT", "0.0"}, {"KR", "0.0"}, {"Lr", "70.0"}, {"LAFmax", "70.0"}};
        // Ten minutes of 90 dB in an hour of 60 dB, excluded: the hour is 60 dB over 50 minutes.
        const std::vector<Spell> siren{{"2026-12-01T00:00:00", "2026-12-03T00:00:00", 600},
                                       {"2026-12-01T14:20:00", "2026-12-01T14:30:00", 900}};
        // Worked: (10 min * 10^9 + 50 min * 10^6)/60 = 1.675*10^8, and 10*lg of that is 82.2.
        QTest::newRow("siren counted") << siren << QByteArray() << taLaerm("2026-12-01", GE, NW)
                                       << QByteArray("2026-12-01T14:00:00+01:00")
                                       << Expect{{"LAeq", "82.2"}, {"coverage", "100.0"}, {"LAFmax", "90.0"}};
        // The row's fields are from, to, kind, value and text; excluding its 600 s leaves 50 of 60
        // minutes, coverage 83.3, and takes the 90 dB maximum away.
        QTest::newRow("siren excluded")
            << siren << QByteArray("2026-12-01T14:20:00+01:00,2026-12-01T14:30:00+01:00,exclude,,siren passing by\n")
            << taLaerm("2026-12-01", GE, NW) << QByteArray("2026-12-01T14:00:00+01:00")
            << Expect{{"LAeq", "60.0"}, {"coverage", "83.3"}, {"LAFmax", "60.0"}, {"excluded_s", "600.0"}};
        // KT 3 dB for a quarter of an hour: KT_h = 10*lg(0.75 + 0.25*10^0.3) = 0.96.
        QTest::newRow("KT by share")
            << steady << QByteArray("2026-12-01T16:00:00+01:00,2026-12-01T16:15:00+01:00,kt,3,\"tonal, a fan\"\n")
            << taLaerm("2026-12-01", GE, NW) << QByteArray("2026-12-01T16:00:00+01:00")
            << Expect{{"LAeq", "50.0"}, {"KT", "1.0"}, {"Lr", "51.0"}};
        // Half an hour of C-weighted lines counts nowhere and is counted; its hour keeps 50 %
        // coverage, just enough to count.
        QTest::newRow("C-weighted left out")
            << std::vector<Spell>{{"2026-12-01T00:00:00", "2026-12-03T00:00:00", 500},
                                  {"2026-12-01T12:00:00", "2026-12-01T12:30:00", 800, 0, Weighting::C}}
            << QByteArray() << taLaerm("2026-12-01", GE, NW) << QByteArray()
            << Expect{{"LAeq_day", "50.0"}, {"LAFmax_day", "50.0"}, {"coverage_day", "96.9"}, {"verdict_day", "ok"},
                      {"left_out_samples", "1800"}};
    }

    void taLaermRules()
    {
        QFETCH(std::vector<Spell>, spells);
        QFETCH(QByteArray, adjustments);
        QFETCH(Assessment::Options, options);
        QFETCH(QByteArray, hour);
        QFETCH(Expect, expect);
        QTemporaryDir dir;
        // Later spells overwrite earlier ones second by second, which is how the siren, impulsive
        // and C-weighted spans sit inside the steady level.
        writeFolder(dir.path(), spells);
        // With no adjustments the folder holds no adjustments file at all.
        if (!adjustments.isEmpty())
            writeAdjustments(dir.path(), adjustments);
        const QByteArray csv = assessed(dir.path(), options, !hour.isEmpty());
        // The day row is the CSV's first row; an hour row is the first whose start begins with the
        // given text. Both come back empty when there is no such row, which the next check reports
        // together with the CSV.
        const auto row = hour.isEmpty() ? table(csv).value(0) : rowWith(csv, "start", hour);
        QVERIFY2(!row.empty(), csv.left(2000).constData());
        for (const auto &[column, value] : expect)
            QVERIFY2(row.at(column) == value, qPrintable(QStringLiteral("%1: %2, expected %3").arg(column, row.at(column), value)));
    }

    void clockChangeNights()
    {
        // 45 dB, and 55 dB in the hour that repeats when summer time ends (02:00 at +01:00).
        QTemporaryDir dir;
        // Spells without an offset are read in local time; the third spell covers the night when
        // summer time begins, assessed further below.
        writeFolder(dir.path(), {{"2026-10-24T00:00:00", "2026-10-26T00:00:00", 450},
                                 {"2026-10-25T02:00:00+01:00", "2026-10-25T03:00:00+01:00", 550},
                                 {"2026-03-28T00:00:00", "2026-03-30T00:00:00", 450}});
        Assessment::Options o = taLaerm("2026-10-24", TaLaerm::Area::MI, GermanHolidays::State::BY);
        QByteArray hours = assessed(dir.path(), o, true);
        // 16 day hours and a night of 9, since 22:00 to 06:00 holds 02:00 twice.
        QCOMPARE(table(hours).size(), 25);
        // The first 02:00, still at +02:00, keeps the steady 45 dB; the repeated one at +01:00 has
        // 55.
        QCOMPARE(rowWith(hours, "start", "2026-10-25T02:00:00+02:00").at("LAeq"), QByteArray("45.0"));
        QCOMPARE(rowWith(hours, "start", "2026-10-25T02:00:00+01:00").at("LAeq"), QByteArray("55.0"));
        // The repeated hour's end carries the same +01:00 offset.
        QCOMPARE(rowWith(hours, "start", "2026-10-25T02:00:00+01:00").at("end"), QByteArray("2026-10-25T03:00:00+01:00"));
        auto day = table(assessed(dir.path(), o, false)).value(0);
        QCOMPARE(day.at("coverage_night"), QByteArray("100.0"));
        // The loudest night hour is named by its local clock time alone, although 02:00 occurs
        // twice that night.
        QCOMPARE(day.at("night_hour"), QByteArray("02:00"));
        QCOMPARE(day.at("Lr_night"), QByteArray("55.0"));
        QCOMPARE(day.at("verdict_night"), QByteArray("exceeded"));

        o.from = o.to = MonitorText::dayOfDate(QDate(2026, 3, 28));
        hours = assessed(dir.path(), o, true);
        // 16 day hours and a night of 7, since 02:00-03:00 does not occur on 29 March.
        QCOMPARE(table(hours).size(), 23);
        // The hour from 01:00 ends at 03:00 summer time, one real hour later.
        QCOMPARE(rowWith(hours, "start", "2026-03-29T01:00:00+01:00").at("end"), QByteArray("2026-03-29T03:00:00+02:00"));
        QVERIFY(rowWith(hours, "start", "2026-03-29T02:00").empty());
        day = table(assessed(dir.path(), o, false)).value(0);
        QCOMPARE(day.at("coverage_night"), QByteArray("100.0"));
        QCOMPARE(day.at("verdict_night"), QByteArray("ok"));
        // Lr_day equals the steady 45 dB, so no surcharge enters for this area on that day.
        QCOMPARE(day.at("Lr_day"), QByteArray("45.0"));
    }

    void ldenDaysAndAll()
    {
        // Day 60, evening 50, night 45 dB: Lden = 10*lg((12*10^6 + 4*10^5.5 + 8*10^5.5)/24) = 58.2.
        // The next day 4 dB louder throughout; `all` holds each band's energy mean over the days
        // (Lday 10*lg((10^6 + 10^6.4)/2) = 62.4) and the Lden of those.
        QTemporaryDir dir;
        // Each spell fills one band of the default division, day 07-19, evening 19-23 and night
        // 23-07, which the expected Lday 60, Levening 50 and Lnight 45 bear out.
        writeFolder(dir.path(), {{"2026-12-01T07:00:00", "2026-12-01T19:00:00", 600},
                                 {"2026-12-01T19:00:00", "2026-12-01T23:00:00", 500},
                                 {"2026-12-01T23:00:00", "2026-12-02T07:00:00", 450},
                                 {"2026-12-02T07:00:00", "2026-12-02T19:00:00", 640},
                                 {"2026-12-02T19:00:00", "2026-12-02T23:00:00", 540},
                                 {"2026-12-02T23:00:00", "2026-12-03T07:00:00", 490}});
        // No from and to are set, and both days of the folder come out, followed by `all`.
        Assessment::Options o;
        o.standard = Assessment::Standard::Lden;
        // Each band of `all` lies 2.4 dB above 1 December, so its Lden is 58.2 + 2.4 = 60.6; 2
        // December is 4 dB louder in every band, hence 62.2.
        QCOMPARE(assessed(dir.path(), o, false),
                 QByteArray("date,Lday,Levening,Lnight,Lden,day_coverage,evening_coverage,night_coverage,excluded_s\n"
                            "2026-12-01,60.0,50.0,45.0,58.2,100.0,100.0,100.0,0.0\n"
                            "2026-12-02,64.0,54.0,49.0,62.2,100.0,100.0,100.0,0.0\n"
                            "all,62.4,52.4,47.4,60.6,100.0,100.0,100.0,0.0\n"));
        // Bands 6,18,22: the day band of 2 December begins with an hour of the night before at
        // 45 dB, 10*lg((10^4.5 + 11*10^6.4)/12) = 63.6; evening 10*lg((10^6.4 + 3*10^5.4)/4) = 59.1.
        o.bands = Bands::parse("6,18,22");
        o.from = o.to = MonitorText::dayOfDate(QDate(2026, 12, 2));
        // Each check runs the assessment anew with the same options.
        QCOMPARE(table(assessed(dir.path(), o, false)).value(0).at("Lday"), QByteArray("63.6"));
        QCOMPARE(table(assessed(dir.path(), o, false)).value(0).at("Levening"), QByteArray("59.1"));
        // Night 22-06 of 2 December: 10*lg((10^5.4 + 7*10^4.9)/8) = 50.0; with 5 and 10 dB added
        // to evening and night, 10*lg((12*10^6.36 + 4*10^6.41 + 8*10^6.00)/24) = 62.8.
        QCOMPARE(table(assessed(dir.path(), o, false)).value(0).at("Lden"), QByteArray("62.8"));
    }

    void publicHolidays_data()
    {
        using enum GermanHolidays::State;
        QTest::addColumn<QDate>("date");
        QTest::addColumn<GermanHolidays::State>("state");
        QTest::addColumn<QString>("name"); // empty: no holiday
        // The holidays that follow Easter are taken from several years, and several state-bound
        // holidays are paired with a state where they do not hold.
        QTest::newRow("Good Friday 2026") << QDate(2026, 4, 3) << HB << "Karfreitag";
        QTest::newRow("Easter Monday 2024") << QDate(2024, 4, 1) << SH << "Ostermontag";
        QTest::newRow("Ascension 2025") << QDate(2025, 5, 29) << NI << "Christi Himmelfahrt";
        QTest::newRow("Whit Monday 2027") << QDate(2027, 5, 17) << BE << "Pfingstmontag";
        QTest::newRow("Corpus Christi BY") << QDate(2026, 6, 4) << BY << "Fronleichnam";
        QTest::newRow("Corpus Christi SN") << QDate(2026, 6, 4) << SN << "";
        QTest::newRow("Repentance SN") << QDate(2026, 11, 18) << SN << "Buß- und Bettag";
        QTest::newRow("Repentance BY") << QDate(2026, 11, 18) << BY << "";
        QTest::newRow("Reformation HH 2026") << QDate(2026, 10, 31) << HH << "Reformationstag";
        QTest::newRow("Reformation NW 2026") << QDate(2026, 10, 31) << NW << "";
        // The NW rows of 2017 and 2026 differ, as do the BE rows of 2018 and 2026, so the answer
        // depends on the year as well as on the date.
        QTest::newRow("Reformation NW 2017") << QDate(2017, 10, 31) << NW << "Reformationstag";
        QTest::newRow("Women's Day BE 2026") << QDate(2026, 3, 8) << BE << "Internationaler Frauentag";
        QTest::newRow("Women's Day BE 2018") << QDate(2018, 3, 8) << BE << "";
        QTest::newRow("Assumption SL") << QDate(2026, 8, 15) << SL << "Mariä Himmelfahrt";
        QTest::newRow("Assumption BY") << QDate(2026, 8, 15) << BY << "";
        QTest::newRow("All Saints RP") << QDate(2026, 11, 1) << RP << "Allerheiligen";
        QTest::newRow("Children's Day TH") << QDate(2026, 9, 20) << TH << "Weltkindertag";
        QTest::newRow("Epiphany ST") << QDate(2026, 1, 6) << ST << "Heilige Drei Könige";
        QTest::newRow("Christmas Eve") << QDate(2026, 12, 24) << BW << "";
    }

    void publicHolidays()
    {
        QFETCH(QDate, date);
        QFETCH(GermanHolidays::State, state);
        QFETCH(QString, name);
        // A null name means no holiday and then compares equal to the empty expectation.
        const char *found = GermanHolidays::holidayName(date, state);
        QCOMPARE(found ? QString::fromUtf8(found) : QString(), name);
    }

    void impossibleAdjustmentsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("why");
        // A valid from and to, for rows whose fault lies in a later field.
        const QByteArray span = "2026-12-01T10:00:00+01:00,2026-12-01T11:00:00+01:00,";
        QTest::newRow("to before from") << QByteArray("2026-12-01T11:00:00+01:00,2026-12-01T10:00:00+01:00,exclude,,x")
                                        << "ends before it begins";
        // The folder written by the test spans 1 December 10:00 to 2 December 10:00, hence the two
        // days named in the message.
        QTest::newRow("outside the folder") << QByteArray("2026-12-09T10:00:00+01:00,2026-12-09T11:00:00+01:00,note,,x")
                                            << "outside the folder's days (2026-12-01 to 2026-12-02)";
        QTest::newRow("KT 4") << span + "kt,4,hum" << "KT must be 3 or 6 dB";
        QTest::newRow("unknown kind") << span + "mute,,x" << "unknown kind \"mute\"";
        // Only three of the five fields a row holds.
        QTest::newRow("too few fields") << QByteArray("2026-12-01T10:00:00+01:00,exclude,x") << "malformed line";
        QTest::newRow("bad time") << QByteArray("yesterday,2026-12-01T11:00:00+01:00,note,,x") << "not an ISO 8601 time";
        QTest::newRow("open quote") << span + "note,,\"a, b" << "quote";
        // The expected reasons of these last two rows are single words, matched anywhere in the
        // message.
        QTest::newRow("no text") << span + "exclude,," << "text";
    }

    void impossibleAdjustmentsAreRefused()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // One day of steady data, so the adjustments file is the only fault.
        writeFolder(dir.path(), {{"2026-12-01T10:00:00", "2026-12-02T10:00:00", 500}});
        const QByteArray good = "2026-12-01T12:00:00+01:00,2026-12-01T12:30:00+01:00,note,,\"drums, bass\"\n";
        writeAdjustments(dir.path(), good + row + '\n');
        // The state is value-initialised; the checks look only at the error and the results.
        const Assessment::Result r = Assessment::assessFolder(dir.path(), taLaerm("2026-12-01", TaLaerm::Area::MI, {}));
        QVERIFY2(r.error.contains(QStringLiteral("adjustments.csv: line 3: ")) && r.error.contains(why), qPrintable(r.error));
        // A refused file yields no TA Lärm results.
        QVERIFY(r.taLaerm.empty());

        // Adding is refused while the file holds the fault, and the file stays as it was; the
        // same row offered to add is refused for its own fault.
        QFile f(Adjustments::fileName(dir.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QString error;
        Adjustment a{*Adjustments::parseTime("2026-12-01T13:00:00+01:00"), *Adjustments::parseTime("2026-12-01T13:10:00+01:00"),
                     Adjustment::Kind::Note, 0, QStringLiteral("a dog")};
        // Adding a valid note is refused because of the faulty row already in the file, and the
        // message gives that row's reason.
        QVERIFY(!Adjustments::add(dir.path(), a, error));
        QVERIFY(error.contains(why));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        f.close();
        // With only the good row left, the same note is added, and reading back gives two rows,
        // the first with its quotes removed.
        writeAdjustments(dir.path(), good);
        QVERIFY2(Adjustments::add(dir.path(), a, error), qPrintable(error));
        QList<Adjustment> all;
        QVERIFY(Adjustments::read(dir.path(), all, error));
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].text, QStringLiteral("drums, bass"));
        // A span whose end equals its start is refused for being empty.
        a.to = a.from;
        QVERIFY(!Adjustments::add(dir.path(), a, error));
        QCOMPARE(error, QStringLiteral("the span is empty"));
    }
};

// Runs the test object with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAssessment)
#include "test_assessment.moc"
