// The desktop launcher and the AppStream data speak the program's seven
// languages: the launcher's name, generic name, comment and keywords, the
// summary and every description paragraph, and both files still validate.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {
// LOFTMATE_SOURCE_DIR is supplied at build time, so the files are read from the source tree's
// packaging folder.
const QDir packaging(QStringLiteral(LOFTMATE_SOURCE_DIR "/packaging"));

// A file that cannot be opened reads as an empty string, so the checks below fail on it instead of
// stopping the run.
QString read(const QString &name)
{
    QFile f(packaging.filePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The value of a launcher key ("" when it is missing).
QString entry(const QString &desktop, const QString &key)
{
    // The key is escaped so that the brackets in keys like "Name[nl]" match literally.
    // MultilineOption makes ^ and $ anchor each line, and a failed match captures an empty string.
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(desktop).captured(1);
}
} // namespace

class TestLauncherLanguages : public QObject {
    Q_OBJECT
private slots:
    // English is the untranslated base, so six languages are listed here.
    void translated_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char *lang : {"nl", "fr", "es", "pt", "hu", "cs"})
            QTest::newRow(lang) << QString::fromLatin1(lang);
    }
    void translated()
    {
        QFETCH(QString, lang);
        const QString desktop = read(QStringLiteral("org.loftmate.Loftmate.desktop"));
        QVERIFY(!entry(desktop, QStringLiteral("Name")).isEmpty());
        // The name must be present for each language but must stay the same as the English one.
        QCOMPARE(entry(desktop, QStringLiteral("Name[%1]").arg(lang)), entry(desktop, QStringLiteral("Name")));
        for (const char *key : {"GenericName", "Comment", "Keywords"}) {
            const QString english = entry(desktop, QLatin1String(key));
            const QString own = entry(desktop, QStringLiteral("%1[%2]").arg(QLatin1String(key), lang));
            // Each of these keys needs its own text, and that text must differ from the English.
            QVERIFY2(!own.isEmpty() && own != english, key);
        }
        const QString metainfo = read(QStringLiteral("org.loftmate.Loftmate.metainfo.xml"));
        // There must be exactly one summary per language, and as many paragraphs in the language
        // as untranslated <p> ones.
        QCOMPARE(metainfo.count(QStringLiteral("<summary xml:lang=\"%1\">").arg(lang)), 1);
        QCOMPARE(metainfo.count(QStringLiteral("<p xml:lang=\"%1\">").arg(lang)), metainfo.count(QLatin1String("<p>")));
    }

    void validates_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("launcher") << "desktop-file-validate"
                                  << QStringList{packaging.filePath(QStringLiteral("org.loftmate.Loftmate.desktop"))};
        QTest::newRow("AppStream") << "appstreamcli"
                                   << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                  packaging.filePath(QStringLiteral("org.loftmate.Loftmate.metainfo.xml"))};
    }
    void validates()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        // A missing tool skips the row instead of failing it.
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        QProcess p;
        // Both output channels are merged so that a non-zero exit shows the validator's messages.
        // A run longer than 60 seconds fails.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, arguments);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }
};

QTEST_GUILESS_MAIN(TestLauncherLanguages)
#include "tst_launcher_languages.moc"
