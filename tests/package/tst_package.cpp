// The Debian package: built with CPack from this build, its file name,
// contents and dependencies read back with dpkg-deb, its programs hardened
// as Debian's own (read from the ELF files), its manual pages and bash
// completion, the installed programs run (also as the reader of older table
// files), and lintian finding no error and no hardening tag.
#include "common/TempData.h"
#include "data/Tables.h"
#include "transfer/ParadoxFixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The outcome of one child process: `code` is the exit code, or -1 when the process did not end
// normally, and `out` holds its standard output and error together.
struct Run {
    int code = -1;
    QString out;
};

// Starts the program and waits up to `timeoutMs`, which defaults to ten minutes so that a full
// CPack run fits. On timeout it kills the process and returns whatever output was read so far.
Run run(const QString &program, const QStringList &args, int timeoutMs = 600000,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    // Merging both channels lets the single `readAll()` below include error messages, so the
    // failure messages of the checks show them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    // A crashed or killed process gets -1, so it can never equal an expected exit code such as 0
    // or 1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}
} // namespace

// `initTestCase` builds and extracts the package once, and every later test reads `deb_` or
// `root_`. A skip inside `initTestCase` therefore skips the whole test case.
class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    // Full path of the built .deb file inside `work_`.
    QString deb_;
    QString root_; // the package's files, extracted

    // Turns a path inside the package, written without a leading slash (for example
    // "usr/bin/loftmate"), into its extracted copy under `root_`.
    QString installed(const QString &path) const { return QDir(root_).filePath(path); }

private slots:
    void initTestCase()
    {
        // If any one of these tools is missing, the whole test case is skipped instead of failing.
        for (const char *tool : {"dpkg-deb", "lintian", "dpkg"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(tool)));
        // `LOFTMATE_CPACK` and `LOFTMATE_BUILD_DIR` come from the build. CPack writes the package
        // into the temporary folder, so nothing is left in the build tree.
        const Run cpack = run(LOFTMATE_CPACK, {"-G", "DEB", "--config", QDir(LOFTMATE_BUILD_DIR).filePath("CPackConfig.cmake"),
                                              "-B", work_.path()});
        QVERIFY2(cpack.code == 0, qPrintable(cpack.out));
        // The expected file name joins version and architecture. For version 1.2.0 on amd64 it is
        // loftmate_1.2.0_amd64.deb.
        const QString arch = run("dpkg", {"--print-architecture"}).out.trimmed();
        deb_ = QDir(work_.path()).filePath(QStringLiteral("loftmate_%1_%2.deb").arg(LOFTMATE_PACKAGE_VERSION, arch));
        // On failure the folder listing shows the package even when it was built under another
        // name.
        QVERIFY2(QFile::exists(deb_), qPrintable(QDir(work_.path()).entryList().join(' ') + "\n" + cpack.out));
        root_ = QDir(work_.path()).filePath("root");
        // The package is unpacked rather than installed, so the tests run its programs and read
        // its files from `root_` without root rights.
        QCOMPARE(run("dpkg-deb", {"--extract", deb_, root_}).code, 0);
    }

    void contents()
    {
        // Each line of the listing gives permissions, owner/group, size, date and path, with the
        // path last.
        const Run list = run("dpkg-deb", {"--contents", deb_});
        QCOMPARE(list.code, 0);
        QStringList expected{"./usr/bin/loftmate",
                             "./usr/bin/loftmate-sim",
                             "./usr/share/applications/org.loftmate.Loftmate.desktop",
                             "./usr/share/metainfo/org.loftmate.Loftmate.metainfo.xml",
                             "./usr/share/icons/hicolor/scalable/apps/loftmate.svg",
                             "./usr/share/man/man1/loftmate.1.gz",
                             "./usr/share/man/man1/loftmate-sim.1.gz",
                             "./usr/share/doc/loftmate/copyright",
                             "./usr/share/doc/loftmate/changelog.Debian.gz",
                             "./usr/share/bash-completion/completions/loftmate",
                             "./usr/share/bash-completion/completions/loftmate-sim"};
        for (int size : {16, 32, 48, 64, 128, 256})
            expected << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/loftmate.png").arg(size);
        // The escaped path must follow whitespace and end the line. This makes
        // "./usr/bin/loftmate" match only its own line and not "./usr/bin/loftmate-sim".
        for (const QString &path : expected)
            QVERIFY2(list.out.contains(QRegularExpression("\\s" + QRegularExpression::escape(path) + "$",
                                                          QRegularExpression::MultilineOption)),
                     qPrintable(path + " is missing:\n" + list.out));
        // Everything belongs to root.
        QVERIFY2(!list.out.contains(QRegularExpression("^\\S+\\s+(?!root/root)", QRegularExpression::MultilineOption)),
                 qPrintable(list.out));
    }

    void control()
    {
        // `--field` prints each requested field as a "Name: value" line.
        const Run fields = run("dpkg-deb", {"--field", deb_, "Package", "Version", "Depends", "Recommends"});
        QCOMPARE(fields.code, 0);
        QVERIFY(fields.out.contains("Package: loftmate\n"));
        QVERIFY2(fields.out.contains(QStringLiteral("Version: %1\n").arg(LOFTMATE_PACKAGE_VERSION)), qPrintable(fields.out));
        QVERIFY2(fields.out.contains("Recommends: qt6-translations-l10n\n"), qPrintable(fields.out));
        // "libqt6sql6 " keeps its trailing space so that "libqt6sql6-sqlite" alone cannot satisfy
        // it.
        for (const char *dependency : {"libqt6widgets6", "libqt6serialport6", "libqt6sql6 ", "libqt6sql6-sqlite",
                                       "qt6-qpa-plugins", "pxlib1", "libc6"})
            QVERIFY2(fields.out.contains(QLatin1String(dependency)), qPrintable(dependency + ("\n" + fields.out)));
    }

    // Compiled and linked as Debian builds its own packages: relocations
    // read-only and bound at start (relro, bind-now), the stack protector
    // and the fortified C functions in use.
    void programsAreHardened_data()
    {
        // Program paths are relative to the extracted root.
        QTest::addColumn<QString>("program");
        QTest::newRow("loftmate") << "usr/bin/loftmate";
        QTest::newRow("loftmate-sim") << "usr/bin/loftmate-sim";
    }

    void programsAreHardened()
    {
        QFETCH(QString, program);
        // `readelf` is optional: without it only this test is skipped.
        if (QStandardPaths::findExecutable("readelf").isEmpty())
            QSKIP("readelf (binutils) is not installed");
        // `GNU_RELRO` appears in the program headers, and the binding and PIE flags appear in the
        // dynamic section.
        const Run headers = run("readelf", {"--wide", "--program-headers", "--dynamic", installed(program)});
        QCOMPARE(headers.code, 0);
        QVERIFY2(headers.out.contains("GNU_RELRO"), "no relro");
        // Depending on the linker, bind-now shows either as `BIND_NOW` in `FLAGS` or as `NOW` in
        // `FLAGS_1`, so either one is accepted.
        QVERIFY2(headers.out.contains(QRegularExpression("\\(FLAGS\\)\\s+BIND_NOW|\\(FLAGS_1\\)\\s+Flags:.*\\bNOW\\b")),
                 "not bound at start (bind-now)");
        QVERIFY2(headers.out.contains(QRegularExpression("\\(FLAGS_1\\)\\s+Flags:.*\\bPIE\\b")), "not position independent");
        const Run symbols = run("readelf", {"--wide", "--dyn-syms", installed(program)});
        QCOMPARE(symbols.code, 0);
        // A program built with the stack protector imports `__stack_chk_fail`. Any imported
        // `__*_chk` symbol, such as `__memcpy_chk`, shows that fortified functions are in use.
        QVERIFY2(symbols.out.contains("__stack_chk_fail"), "no stack protector");
        QVERIFY2(symbols.out.contains(QRegularExpression("\\b__\\w+_chk\\b")), "no fortified function");
    }

    void manualPages_data()
    {
        // Each row lists text that must appear in the rendered page, including the section
        // headings.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("documented");
        QTest::newRow("loftmate(1)") << "usr/share/man/man1/loftmate.1.gz"
                                     << QStringList{"readout", "--port", "--race", "--any-race", "--out", "--append",
                                                    "--units", "--wait", "import-paradox", "--yes", "export-fanciers",
                                                    "import-fanciers", "export-rings", "import-rings", "-h, --help",
                                                    "--version", "ENVIRONMENT", "LOFTMATE_DATA", "LOFTMATE_PORT_COM1",
                                                    "FILES", "loftmate.sqlite", "loftmate.lock", "Loftmate.ini",
                                                    "EXIT STATUS", "xvfb-run"};
        QTest::newRow("loftmate-sim(1)") << "usr/share/man/man1/loftmate-sim.1.gz"
                                         << QStringList{"-h, --help", "--version", "--type", "--dialogue", "--club",
                                                        "--pin", "--log", "--fault", "--flights", "EXIT STATUS"};
    }

    void manualPages()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, documented);
        if (QStandardPaths::findExecutable("man").isEmpty())
            QSKIP("man is not installed");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A width of 200 columns keeps option lines unwrapped, so an entry such as "-h, --help"
        // stays in one piece.
        env.insert("MANWIDTH", "200");
        env.insert("MAN_KEEP_FORMATTING", "");
        // With `--warnings`, problems in the page source are reported in the output, which the
        // next check rejects. `-l` reads the given file rather than searching the manual path.
        // Turning off hyphenation and justification keeps words and options whole for
        // `contains()`.
        const Run text = run("man", {"--warnings", "--no-hyphenation", "--no-justification", "-E", "UTF-8", "-l", installed(page)},
                             60000, env);
        QCOMPARE(text.code, 0);
        QVERIFY2(!text.out.contains("warning"), qPrintable(text.out));
        // Rendered in UTF-8, hyphens may come out as U+2010 (hyphen) or U+2212 (minus). Mapping
        // both back to '-' lets "--port" match.
        const QString plain = QString(text.out).replace(QChar(0x2010), '-').replace(QChar(0x2212), '-');
        for (const QString &word : documented)
            QVERIFY2(plain.contains(word), qPrintable(word + " is not documented:\n" + plain));
    }

    // The completion offers the commands and their options.
    void bashCompletion_data()
    {
        // `line` is the command line typed so far. `offered` is the exact, ordered list the
        // completion must produce.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("command") << "loftmate ex" << QStringList{"export-fanciers", "export-rings"};
        QTest::newRow("option") << "loftmate --v" << QStringList{"--version"};
        QTest::newRow("readout option") << "loftmate readout --a" << QStringList{"--any-race", "--append"};
        QTest::newRow("import option") << "loftmate import-paradox --y" << QStringList{"--yes"};
        QTest::newRow("simulator") << "loftmate-sim --ty" << QStringList{"--type"};
        QTest::newRow("simulator's dialogue") << "loftmate-sim --dialogue w" << QStringList{"wake"};
    }

    void bashCompletion()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        if (QStandardPaths::findExecutable("bash").isEmpty())
            QSKIP("bash is not installed");
        // The first word picks the completion file: "loftmate-sim --ty" gives "loftmate-sim".
        const QString program = line.section(' ', 0, 0);
        // The two helpers of the bash-completion package the script relies on, in their simplest form.
        const QString script = QStringLiteral(
            "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; cur=${COMP_WORDS[COMP_CWORD]};"
            " prev=${COMP_WORDS[COMP_CWORD-1]}; }\n"
            "_filedir() { :; }\n"
            "source \"$1\" || exit 3\n"
            "COMP_WORDS=($2); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
            "$(complete -p \"${COMP_WORDS[0]}\" | sed 's/.*-F \\([^ ]*\\).*/\\1/')\n"
            "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        // Inside the script, `$0` is "bash", `$1` is the completion file and `$2` is the typed
        // line. The line is split unquoted into `COMP_WORDS`, and the last word is the one being
        // completed. The function registered with `complete -F` is then called, and `COMPREPLY` is
        // printed one entry per line. A completion file that fails to load makes the script exit
        // with 3.
        const Run completed = run("bash", {"-c", script, "bash",
                                           installed("usr/share/bash-completion/completions/" + program), line});
        QVERIFY2(completed.code == 0, qPrintable(completed.out));
        // `SkipEmptyParts` drops the empty piece after the final newline. The comparison is
        // order-sensitive.
        QCOMPARE(completed.out.split('\n', Qt::SkipEmptyParts), offered);
    }

    void installedProgramRuns()
    {
        const QString root = root_;
        // Both programs report `LOFTMATE_VERSION`, not the package version used in the file name.
        const Run version = run(QDir(root).filePath("usr/bin/loftmate"), {"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("loftmate %1").arg(LOFTMATE_VERSION));
        const Run simVersion = run(QDir(root).filePath("usr/bin/loftmate-sim"), {"--version"});
        QCOMPARE(simVersion.code, 0);
        QCOMPARE(simVersion.out.trimmed(), QStringLiteral("loftmate-sim %1").arg(LOFTMATE_VERSION));
        const Run simHelp = run(QDir(root).filePath("usr/bin/loftmate-sim"), {"--help"});
        QCOMPARE(simHelp.code, 0);
        QVERIFY(simHelp.out.contains("--flights"));

        // Without a display the window says what to do in one line instead of aborting.
        QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
        // Removing `QT_QPA_PLATFORM` as well keeps an offscreen or other platform setting from
        // letting the window open.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            noDisplay.remove(QLatin1String(name));
        QTemporaryDir data;
        // An empty temporary data folder keeps this run away from the user's own data.
        noDisplay.insert("LOFTMATE_DATA", data.path());
        const Run window = run(QDir(root).filePath("usr/bin/loftmate"), {}, 30000, noDisplay);
        // Exit code 1 with exactly one newline means the whole output is a single line, and it
        // must name xvfb-run.
        QCOMPARE(window.code, 1);
        QVERIFY2(window.out.contains("xvfb-run loftmate") && window.out.count('\n') == 1, qPrintable(window.out));

        // The import reads an older table file through the installed
        // program's own reader process.
        TempData club; // the data folder of the import
        QTemporaryDir old;
        // Writes a table file with two rows, so the import must report exactly "Landen.db: 2
        // records".
        ParadoxFixture::write(QDir(old.path()).filePath("Landen.db"), Tables::landen(), {{1, "Nederland"}, {2, "België"}});
        const Run import = run(QDir(root).filePath("usr/bin/loftmate"), {"import-paradox", old.path(), "--yes"});
        QVERIFY2(import.code == 0 && import.out.contains("Landen.db: 2 records"), qPrintable(import.out));

        QFile desktop(QDir(root).filePath("usr/share/applications/org.loftmate.Loftmate.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(desktop.readAll());
        // The surrounding newlines make each check match a whole line. `Exec` and `Icon` must be
        // bare names.
        QVERIFY(entry.contains("\nExec=loftmate\n"));
        QVERIFY(entry.contains("\nIcon=loftmate\n"));
    }

    void lintianFindsNoErrorOrWarning()
    {
        // `--fail-on` makes lintian's exit code fail on errors and warnings. `--pedantic` and `-I`
        // add pedantic and informational tags to the output. The last check rejects any hardening
        // tag at any of these levels.
        const Run lintian = run("lintian", {"--fail-on", "error,warning", "--pedantic", "-I", deb_});
        QVERIFY2(lintian.code == 0, qPrintable(lintian.out));
        // "E:" and "W:" at the start of a line mark error and warning tags, checked as well as the
        // exit code.
        QVERIFY2(!lintian.out.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)),
                 qPrintable(lintian.out));
        QVERIFY2(!lintian.out.contains("hardening"), qPrintable(lintian.out));
    }
};

// Only external programs are run, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
