// The seven language tables: every block complete, and each translation
// keeps what the English text needs around its words.
#include "base/Strings.h"

#include <QtTest>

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

    // Spanish opens an exclamation or a question with its inverted mark; the
    // file message is built from two texts around the file name.
    void spanishOpensExclamations()
    {
        const int spanish = 4000;
        for (int n = 1; n <= stringCount; ++n) {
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
        }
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
