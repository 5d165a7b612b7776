// The command line as users of other command-line programs expect it: a
// wrong word is refused with the usage and status 2 (never a window), every
// command has its --help, "--" ends the options, results go to standard
// output and everything else to standard error, and output that cannot be
// written is a failure.
#include "common/TempData.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The program lies in the folder of the simulator named by LOFTMATE_SIMULATOR, under the file name
// loftmate.
QString program()
{
    return QFileInfo(qEnvironmentVariable("LOFTMATE_SIMULATOR")).dir().filePath(QStringLiteral("loftmate"));
}
} // namespace

// Runs the program as a separate process per case and checks its exit code, both output streams
// and the files left in its working folder.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the arguments, the exit code, text that must appear within standard output
    // and within standard error, and the exact file list left behind.
    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");   // standard output holds this ("" when it must be empty)
        QTest::addColumn<QString>("err");   // standard error holds this ("" when it must be empty)
        QTest::addColumn<QStringList>("files"); // what the working folder holds afterwards

        // Prefix of the usage text; rows that expect it check only that the stream contains it.
        const QString usage = QStringLiteral("usage: loftmate ");
        // Unknown words exit with 2 and write nothing to standard output, and the usage follows
        // the error line on standard error.
        QTest::newRow("unknown long option") << QStringList{"--frobnicate"} << 2 << QString()
                                             << "loftmate: unknown command '--frobnicate'\n" + usage << QStringList();
        QTest::newRow("unknown short option") << QStringList{"-V"} << 2 << QString()
                                              << "loftmate: unknown command '-V'\n" + usage << QStringList();
        QTest::newRow("mistyped command") << QStringList{"export-fanicers", "f.csv"} << 2 << QString()
                                          << "loftmate: unknown command 'export-fanicers'\n" + usage << QStringList();
        QTest::newRow("help") << QStringList{"--help"} << 0 << usage + "               " << QString() << QStringList();
        QTest::newRow("short help") << QStringList{"-h"} << 0 << "loftmate COMMAND --help" << QString() << QStringList();
        QTest::newRow("version") << QStringList{"--version"} << 0 << "loftmate 4.0\n" << QString() << QStringList();
        QTest::newRow("command's help") << QStringList{"export-fanciers", "--help"} << 0
                                        << "usage: loftmate export-fanciers FILE" << QString() << QStringList();
        // A -h after a positional argument still gives that command's help, with status 0 and no
        // file written.
        QTest::newRow("command's help after its argument") << QStringList{"import-rings", "0456/1", "-h"} << 0
                                                           << "usage: loftmate import-rings LICENCE FILE" << QString()
                                                           << QStringList();
        QTest::newRow("readout's help") << QStringList{"readout", "--help"} << 0 << "usage: loftmate readout --port DEVICE"
                                        << QString() << QStringList();
        QTest::newRow("migrate's help") << QStringList{"migrate", "--help"} << 0
                                        << "usage: loftmate migrate --to DATABASE" << QString() << QStringList();
        QTest::newRow("migrate without a target") << QStringList{"migrate"} << 2 << QString()
                                                  << "usage: loftmate migrate --to DATABASE" << QStringList();
        QTest::newRow("migrate with an unknown option") << QStringList{"migrate", "--frob", "--to", "sqlite"} << 2
                                                        << QString() << "loftmate: unknown option '--frob'\nusage: loftmate migrate"
                                                        << QStringList();
        // A migrate target that names no database is a usage error with status 2, like a missing
        // target.
        QTest::newRow("migrate to no database") << QStringList{"migrate", "--to", "mysql://club"} << 2 << QString()
                                                << "\"mysql://club\" names no database" << QStringList();
        QTest::newRow("unknown option of a command") << QStringList{"export-fanciers", "--frob", "f.csv"} << 2 << QString()
                                                     << "loftmate: unknown option '--frob'\nusage: loftmate export-fanciers"
                                                     << QStringList();
        // After -- the word --help is a file name, so the export writes a file called --help
        // instead of showing help.
        QTest::newRow("file named after --") << QStringList{"export-fanciers", "--", "--help"} << 0
                                             << "0 fanciers were written to --help." << QString() << QStringList{"--help"};
        // The result goes to standard output while standard error stays empty, and the file
        // appears in the working folder.
        QTest::newRow("result on standard output") << QStringList{"export-fanciers", "f.csv"} << 0
                                                   << "0 fanciers were written to f.csv.\n" << QString()
                                                   << QStringList{"f.csv"};
        // An unreadable input file is a failure with status 1, apart from the usage status 2.
        QTest::newRow("failure on standard error") << QStringList{"import-fanciers", "missing.csv"} << 1 << QString()
                                                   << "missing.csv cannot be read" << QStringList();
        // A missing argument is a usage error: status 2 with that command's usage.
        QTest::newRow("argument missing") << QStringList{"export-rings", "0456/1"} << 2 << QString()
                                          << "usage: loftmate export-rings LICENCE FILE" << QStringList();
    }

    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, files);
        // A fresh data folder for this case.
        TempData data;
        QTemporaryDir work;
        QProcess p;
        // An empty temporary working folder, so the file list holds only what this run created.
        p.setWorkingDirectory(work.path());
        p.start(program(), args);
        // With standard input closed, a program that reads it sees end of input instead of
        // waiting.
        p.closeWriteChannel();
        QVERIFY2(p.waitForFinished(30000), "no end: a window was opened or it waits for input");
        const QString gotOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString gotErr = QString::fromLocal8Bit(p.readAllStandardError());
        // Both streams are printed on a failed check, so a mismatch shows all that the program
        // wrote.
        const QString both = "stdout:\n" + gotOut + "\nstderr:\n" + gotErr;
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == code, qPrintable(QString::number(p.exitCode()) + "\n" + both));
        // An empty expectation demands an empty stream; otherwise the expected text need only
        // appear somewhere within it.
        QVERIFY2(out.isEmpty() ? gotOut.isEmpty() : gotOut.contains(out), qPrintable(both));
        QVERIFY2(err.isEmpty() ? gotErr.isEmpty() : gotErr.contains(err), qPrintable(both));
        // Hidden files count too, so nothing stray may be left; the row "file named after --"
        // expects exactly the one file --help.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), files);
    }

    // A result that cannot be written is a failure, and said.
    void unwritableOutputFails_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("help") << QStringList{"--help"};
        QTest::newRow("command's help") << QStringList{"import-fanciers", "--help"};
        QTest::newRow("version") << QStringList{"--version"};
    }

    // Standard output goes to /dev/full, where every write fails for lack of space, so the program
    // must notice the failed write and exit with 1.
    void unwritableOutputFails()
    {
        QFETCH(QStringList, args);
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(program(), args);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(p.readAllStandardError().contains("loftmate: write error on standard output"));
    }

    // Without a display the window says in one line what to do, and ends.
    void windowWithoutDisplay()
    {
        TempData data;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With these three variables removed, no display can be found, so the window cannot open.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        p.setProcessEnvironment(env);
        p.start(program(), {});
        QVERIFY2(p.waitForFinished(30000), "the window waited for a display");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        // Exactly one line on standard error: it begins with "loftmate: " and names xvfb-run as
        // the way to run the window.
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("loftmate: ") && err.contains("xvfb-run loftmate"), err.constData());
        // The failed start must not create the database file.
        QVERIFY(!QFileInfo::exists(data.databaseFile()));
    }
};

// A GUI-less test main: these tests only start other processes and open no window of their own.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
