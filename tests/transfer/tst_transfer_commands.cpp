// The command line's transfer commands, run as the program itself.
#include "base/Strings.h"
#include "common/TempData.h"
#include "data/Tables.h"
#include "transfer/ParadoxFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString program()
{
    // The program binary is expected in the same directory as the file named by
    // LOFTMATE_SIMULATOR.
    return QFileInfo(qEnvironmentVariable("LOFTMATE_SIMULATOR")).dir().filePath(QStringLiteral("loftmate"));
}

struct Run {
    // -1 unless the process exited normally.
    int code = -1;
    QString out, err;
};

Run loftmate(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program(), args);
    // Standard input is closed after the given bytes, so a prompt waiting for an answer sees end
    // of input. The wait is capped at 60 s.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A crash or a kill counts as exit code -1. Both output streams are decoded with the local
    // 8-bit encoding.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// One club (ID 3), one fancier of that club with licence 0456/1, and one ring in the older layout
// without ringsort. The ring row stops after six values.
void writeOldClub(const QString &folder)
{
    const QDir dir(folder);
    ParadoxFixture::write(dir.filePath("Maatschappij.db"), Tables::maatschappij(),
                          {{3, "De Duif", "", "", "", "", 1, "", "", "0456", "123456", "", "", "", "", ""}});
    ParadoxFixture::write(dir.filePath("settings.db"), Tables::settings(), {{1, 0, "", 3, 1}});
    ParadoxFixture::write(dir.filePath("Speler.DB"), Tables::speler(),
                          {{21, 3, "0456/1", "Émile Roux", "", "", "", "", "", "", "", "", "", 1, QVariant()}});
    ParadoxFixture::write(dir.filePath("ringen.db"), Tables::ringen(), {{5, 21, 1, "BE-99-1234567", "", true}},
                          {"ringsort"});
}

int fancierCount(TempData &data)
{
    data.open();
    // The data is opened only around the count, so it is closed again whenever the program runs.
    const int n = data.d1().TSpeler2->recordCount();
    data.close();
    return n;
}
} // namespace

class TestTransferCommands : public QObject {
    Q_OBJECT

private slots:
    void importAsksBeforeWriting_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("fanciers");
        // --yes skips the prompt and "y" confirms; "n" and an empty input, which ends at once,
        // both decline with exit code 1 and import nothing.
        QTest::newRow("--yes") << QStringList{"--yes"} << QByteArray() << 0 << 1;
        QTest::newRow("answered y") << QStringList() << QByteArray("y\n") << 0 << 1;
        QTest::newRow("answered n") << QStringList() << QByteArray("n\n") << 1 << 0;
        QTest::newRow("no answer") << QStringList() << QByteArray() << 1 << 0;
    }

    void importAsksBeforeWriting()
    {
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(int, fanciers);
        TempData data;
        QTemporaryDir old;
        writeOldClub(old.path());
        const Run run = loftmate(QStringList{"import-paradox", old.path()} + extra, input);
        QCOMPARE(run.code, code);
        // The question and its prompt on standard error; the outcome alone on standard output.
        QVERIFY2(run.err.contains("Speler.DB: 1 records"), qPrintable(run.out + run.err));
        QVERIFY(run.err.contains("ringen.db: 1 records (older layout)"));
        // The [y/N] prompt appears exactly when --yes is absent.
        QCOMPARE(run.err.contains("[y/N]"), extra.isEmpty());
        QCOMPARE(run.out.contains("The older data was imported"), code == 0);
        QVERIFY2(code == 0 || run.out.isEmpty(), qPrintable(run.out));
        QCOMPARE(fancierCount(data), fanciers);
    }

    // A crafted table file (the licence's 9-byte field typed as a number,
    // which made pxlib overrun its stack and the program abort) is refused
    // by the command, naming the file; nothing is imported.
    void craftedFileRefused()
    {
        TempData data;
        QTemporaryDir old;
        writeOldClub(old.path());
        const QString speler = QDir(old.path()).filePath("Speler.DB");
        // The Licentie field's type byte becomes 0x06, as in the damaged-file case of the import
        // tests.
        ParadoxFixture::patch(speler, ParadoxFixture::fieldTypeAt(Tables::speler().fieldIndex("Licentie")), 0x06, 1);
        const Run run = loftmate({"import-paradox", old.path(), "--yes"});
        QCOMPARE(run.code, 1);
        // The refusal names the native path, the field and its width of 9.
        const QString refusal = LangString(1454).arg(QDir::toNativeSeparators(speler), "Licentie", "9");
        QVERIFY2(run.err.contains(refusal), qPrintable(run.out + run.err));
        QCOMPARE(fancierCount(data), 0);
    }

    void ringsThroughCsv()
    {
        TempData data;
        QTemporaryDir old;
        writeOldClub(old.path());
        // The import has to succeed first, so fancier 0456/1 and its ring exist for the export.
        QCOMPARE(loftmate({"import-paradox", old.path(), "--yes"}).code, 0);

        const QString rings = QDir(old.path()).filePath("rings.csv");
        Run run = loftmate({"export-rings", "0456/1", rings});
        QCOMPARE(run.code, 0);
        QFile file(rings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains("\"BE-99-1234567\""), qPrintable(text));
        file.close();

        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("DBRing,ELRing\nBE-20-0000001,\nBE-99-1234567,\n");
        file.close();
        run = loftmate({"import-rings", "0456/1", rings});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("Line 3: the ring BE-99-1234567 is a duplicate"), qPrintable(run.err));

        // Exporting for a licence that no fancier has fails with exit code 1.
        run = loftmate({"export-rings", "9999/9", rings});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains("no fancier with the licence 9999/9"));
    }

    // While the program holds the data folder (here: an import waiting for
    // its answer), every command that would open the folder is refused.
    void commandsRefusedWhileTheFolderIsHeld_data()
    {
        QTest::addColumn<QStringList>("args");
        // OLD and OUT are placeholders for the old folder and the output folder, replaced in the
        // test body.
        QTest::newRow("import-paradox") << QStringList{"import-paradox", "--yes", "OLD"};
        QTest::newRow("export-fanciers") << QStringList{"export-fanciers", "OUT/f.csv"};
        QTest::newRow("import-fanciers") << QStringList{"import-fanciers", "OUT/in.csv"};
        QTest::newRow("export-rings") << QStringList{"export-rings", "0456/1", "OUT/r.csv"};
        QTest::newRow("import-rings") << QStringList{"import-rings", "0456/1", "OUT/in.csv"};
        QTest::newRow("readout") << QStringList{"readout", "--port", "/dev/null", "--any-race", "--out", "OUT/r.txt"};
    }

    void commandsRefusedWhileTheFolderIsHeld()
    {
        QFETCH(QStringList, args);
        TempData data;
        QTemporaryDir old, out;
        writeOldClub(old.path());
        QFile in(QDir(out.path()).filePath("in.csv"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("Licentie,Naam\n0456/2,B\n");
        in.close();
        const QStringList before = QDir(out.path()).entryList(QDir::Files);

        // The holder runs the import without --yes and waits at the prompt. Its standard error is
        // gathered for up to 30 s until "[y/N]" shows.
        QProcess holder;
        holder.start(program(), {"import-paradox", old.path()});
        QVERIFY(holder.waitForStarted());
        QByteArray asked;
        QTRY_VERIFY2_WITH_TIMEOUT((asked += holder.readAllStandardError()).contains("[y/N]"), asked.constData(), 30000);

        for (QString &arg : args)
            arg.replace("OLD", old.path()).replace("OUT", out.path());
        // The second command runs while the holder still waits for its answer.
        const Run run = loftmate(args);
        holder.closeWriteChannel(); // no answer: the import ends without writing
        QVERIFY(holder.waitForFinished(30000));

        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("already running with the data folder"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // The output folder keeps only in.csv, and a fancier count of 0 shows that neither process
        // imported.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), before);
        QCOMPARE(fancierCount(data), 0);
    }

    void wrongUse()
    {
        TempData data;
        // Without the folder argument, the command exits with code 2 and prints its usage line.
        const Run run = loftmate({"import-paradox"});
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains("usage: loftmate import-paradox FOLDER"));
    }
};

QTEST_GUILESS_MAIN(TestTransferCommands)
#include "tst_transfer_commands.moc"
