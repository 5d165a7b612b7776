// The seven language tables: every block complete, and each translation
// keeps what the English text needs around its words.
#include "app/Strings.h"

#include <QtTest>

class TestLangTables : public QObject {
    Q_OBJECT
private slots:
    // One row per language from languages(), named by its file.
    void blockIsComplete_data()
    {
        QTest::addColumn<int>("base");
        for (const Language &l : languages())
            QTest::newRow(l.file) << l.base;
    }
    void blockIsComplete()
    {
        QFETCH(int, base);
        // Texts are numbered 1 to stringCount in each block; text n of a block is reported as base
        // + n, for example 2051 for English text 51.
        for (int n = 1; n <= stringCount; ++n) {
            const QString text = languageText(base, n);
            const QString english = languageText(englishBase, n);
            const QByteArray where = QByteArray::number(base + n);
            QVERIFY2(!text.isEmpty(), "empty text " + where);
            // A translation may be only blanks where the English text is too.
            QVERIFY2(!text.trimmed().isEmpty() || english.trimmed().isEmpty(), "blank text " + where);
            QVERIFY2(english.startsWith(u' ') == text.startsWith(u' '), "leading blank " + where);
            QVERIFY2(english.endsWith(u' ') == text.endsWith(u' '), "trailing blank " + where);
            QVERIFY2(english.count(u'\n') == text.count(u'\n'), "line breaks " + where);
            // An ampersand in English marks a shortcut key, so the translation needs one too,
            // though not on the same letter.
            if (english.contains(u'&'))
                QVERIFY2(text.contains(u'&'), "accelerator " + where);
        }
        // The block ends right after stringCount.
        QVERIFY(languageText(base, stringCount + 1).isEmpty());
    }

    void countryCode_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("code");
        QTest::newRow("Dutch") << 1000 << "BE";
        // English gives BE as well, the same code as Dutch.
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
