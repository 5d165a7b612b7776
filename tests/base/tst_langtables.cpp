// The seven language tables: every block complete, and each translation
// keeps what the English text needs around its words.
#include "base/Strings.h"

#include <QtTest>

namespace {
// The numbers of the texts added after the design's, as the English table has them.
QList<int> addedTexts()
{
    QList<int> numbers;
    for (int n = 1001; n < 2000; ++n)
        if (!languageText(englishBase, n).isEmpty())
            numbers << n;
    return numbers;
}
} // namespace

class TestLangTables : public QObject {
    Q_OBJECT
private slots:
    void blockIsComplete_data()
    {
        QTest::addColumn<int>("base");
        for (const Language &l : languages())
            QTest::newRow(l.file) << l.base;
    }
    void blockIsComplete()
    {
        QFETCH(int, base);
        for (int n = 1; n <= stringCount; ++n) {
            const QString text = languageText(base, n);
            const QString english = languageText(englishBase, n);
            const QByteArray where = QByteArray::number(base + n);
            QVERIFY2(!text.isEmpty(), "empty text " + where);
            QVERIFY2(!text.trimmed().isEmpty() || english.trimmed().isEmpty(), "blank text " + where);
            QVERIFY2(english.startsWith(u' ') == text.startsWith(u' '), "leading blank " + where);
            QVERIFY2(english.endsWith(u' ') == text.endsWith(u' '), "trailing blank " + where);
            QVERIFY2(english.count(u'\n') == text.count(u'\n'), "line breaks " + where);
            if (english.contains(u'&'))
                QVERIFY2(text.contains(u'&'), "accelerator " + where);
        }
        QVERIFY(languageText(base, stringCount + 1).isEmpty());
    }

    // The program's own texts, numbered from 1001: every language has each
    // one, with the same places for what is filled in and the same blanks,
    // line breaks, accelerators and ellipses as the English.
    void addedTextsAreComplete_data() { blockIsComplete_data(); }
    void addedTextsAreComplete()
    {
        QFETCH(int, base);
        static const QRegularExpression place(QStringLiteral("%[1-9]"));
        auto places = [](const QString &text) {
            QStringList found;
            for (const auto &m : place.globalMatch(text))
                found << m.captured();
            found.sort();
            return found;
        };
        for (int n : addedTexts()) {
            const QString text = languageText(base, n);
            const QString english = languageText(englishBase, n);
            const QByteArray where = QByteArray::number(n) + " " + text.toUtf8();
            QVERIFY2(!text.trimmed().isEmpty(), "empty text " + where);
            QVERIFY2(places(text) == places(english), "places " + where);
            QVERIFY2(english.startsWith(u' ') == text.startsWith(u' '), "leading blank " + where);
            QVERIFY2(english.endsWith(u' ') == text.endsWith(u' '), "trailing blank " + where);
            QVERIFY2(english.count(u'\n') == text.count(u'\n'), "line breaks " + where);
            QVERIFY2(english.contains(u'&') == text.contains(u'&'), "accelerator " + where);
            QVERIFY2(english.contains(u'…') == text.contains(u'…'), "ellipsis " + where);
        }
    }

    // A table holds quotation marks as they are shown: a backslash before
    // one would be shown with it.
    void quotesStandAsShown_data() { blockIsComplete_data(); }
    void quotesStandAsShown()
    {
        QFETCH(int, base);
        QList<int> numbers = addedTexts();
        for (int n = 1; n <= stringCount; ++n)
            numbers << n;
        for (int n : numbers)
            QVERIFY2(!languageText(base, n).contains(QLatin1String("\\\"")),
                     qPrintable(QString::number(n) + QLatin1Char(' ') + languageText(base, n)));
    }

    // A fresh installation's countries are texts of the tables; each must
    // fit the country field (25 characters) in every language.
    void countriesFitTheirField_data() { blockIsComplete_data(); }
    void countriesFitTheirField()
    {
        QFETCH(int, base);
        for (int n = 1027; n <= 1062; ++n)
            QVERIFY2(languageText(base, n).size() <= 25, qPrintable(languageText(base, n)));
    }

    // Spanish opens an exclamation or a question with its inverted mark; the
    // file message is built from two texts around the file name.
    void spanishOpensExclamations()
    {
        const int spanish = 4000;
        QList<int> numbers;
        for (int n = 1; n <= stringCount; ++n)
            numbers << n;
        for (int n : numbers + addedTexts()) {
            QString text = languageText(spanish, n).trimmed();
            if (n == 16)
                text += QStringLiteral("x.txt") + languageText(spanish, 17);
            if (n == 17)
                continue;
            const QByteArray where = QByteArray::number(spanish + n);
            if (text.endsWith(u'!'))
                QVERIFY2(text.contains(u'\u00a1'), "no opening exclamation mark " + where);
            if (text.endsWith(u'?'))
                QVERIFY2(text.contains(u'\u00bf'), "no opening question mark " + where);
        }
    }

    // The timing unit and the federation ring have the fanciers' own words
    // in every language; none keeps the English.
    void noEnglishLeftInTranslations_data()
    {
        QTest::addColumn<int>("base");
        for (const Language &l : languages())
            if (l.base != englishBase)
                QTest::newRow(l.file) << l.base;
    }
    void noEnglishLeftInTranslations()
    {
        QFETCH(int, base);
        for (int n = 1; n <= stringCount; ++n) {
            const QString text = languageText(base, n);
            const QByteArray where = QByteArray::number(base + n) + " " + text.toUtf8();
            QVERIFY2(!text.contains(QLatin1String("slave"), Qt::CaseInsensitive), where);
            QVERIFY2(!text.contains(QLatin1String("FeRing")), where);
            QVERIFY2(!text.contains(QLatin1String("ELRing")), where);
        }
    }

    // Wording that a native reader corrected: the busy texts while rings go
    // to or come from the unit read as ongoing, the ring-generation button
    // says what it does, the club list is called a list.
    void reviewedWording_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("wrong");
        QTest::newRow("pt sending") << 146 << 5000 << "enviadas";
        QTest::newRow("pt receiving") << 150 << 5000 << "recebidas";
        QTest::newRow("hu sending") << 146 << 6000 << "elküldve";
        QTest::newRow("hu receiving") << 150 << 6000 << "fogadva";
        QTest::newRow("cs sending") << 146 << 7000 << "odeslány";
        QTest::newRow("cs receiving") << 150 << 7000 << "přijaty";
        QTest::newRow("es generate") << 44 << 4000 << "&Múltiples";
        QTest::newRow("pt generate") << 44 << 5000 << "&Múltiplas";
        QTest::newRow("hu club list") << 57 << 6000 << "áttekintés";
    }
    void reviewedWording()
    {
        QFETCH(int, n);
        QFETCH(int, base);
        QFETCH(QString, wrong);
        QVERIFY2(!languageText(base, n).contains(wrong, Qt::CaseInsensitive), qPrintable(languageText(base, n)));
    }

    // String 25 asks its three questions in every language alike.
    void noAnswerAsksInEveryLanguage_data() { blockIsComplete_data(); }
    void noAnswerAsksInEveryLanguage()
    {
        QFETCH(int, base);
        QCOMPARE(languageText(base, 25).count(u'?'), languageText(englishBase, 25).count(u'?'));
    }

    // String 34 answers device status 35: the ring or badge has been read.
    // No table may say that the reading is still going on.
    void ringReadIsFinished_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("inProgress");
        QTest::newRow("nl") << 1000 << "wordt";
        QTest::newRow("fr") << 3000 << "en cours";
        QTest::newRow("es") << 4000 << "Leyendo";
    }
    void ringReadIsFinished()
    {
        QFETCH(int, base);
        QFETCH(QString, inProgress);
        QVERIFY2(!languageText(base, 34).contains(inProgress, Qt::CaseInsensitive), qPrintable(languageText(base, 34)));
    }

    void countryCode_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("code");
        QTest::newRow("Dutch") << 1000 << "BE";
        QTest::newRow("English") << 2000 << "BE";
        QTest::newRow("Portuguese") << 5000 << "PT";
        QTest::newRow("Hungarian") << 6000 << "HU";
    }
    void countryCode()
    {
        QFETCH(int, base);
        QFETCH(QString, code);
        QCOMPARE(languageText(base, 51), code);
    }
};

QTEST_GUILESS_MAIN(TestLangTables)
#include "tst_langtables.moc"
