// The Debian package: built with CPack from this build, its file name,
// contents and dependencies read back with dpkg-deb, the installed program
// run (also as the reader of older table files), and lintian finding no
// error.
#include "common/TempData.h"
#include "data/Tables.h"
#include "transfer/ParadoxFixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct Run {
    int code = -1;
    QString out;
};

Run run(const QString &program, const QStringList &args, int timeoutMs = 600000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}
} // namespace

class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString deb_;

private slots:
    void initTestCase()
    {
        for (const char *tool : {"dpkg-deb", "lintian", "dpkg"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(tool)));
        const Run cpack = run(LOFTMATE_CPACK, {"-G", "DEB", "--config", QDir(LOFTMATE_BUILD_DIR).filePath("CPackConfig.cmake"),
                                              "-B", work_.path()});
        QVERIFY2(cpack.code == 0, qPrintable(cpack.out));
        const QString arch = run("dpkg", {"--print-architecture"}).out.trimmed();
        deb_ = QDir(work_.path()).filePath(QStringLiteral("loftmate_%1_%2.deb").arg(LOFTMATE_VERSION, arch));
        QVERIFY2(QFile::exists(deb_), qPrintable(QDir(work_.path()).entryList().join(' ') + "\n" + cpack.out));
    }

    void contents()
    {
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
                             "./usr/share/doc/loftmate/changelog.gz"};
        for (int size : {16, 32, 48, 64, 128, 256})
            expected << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/loftmate.png").arg(size);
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
        const Run fields = run("dpkg-deb", {"--field", deb_, "Package", "Version", "Depends"});
        QCOMPARE(fields.code, 0);
        QVERIFY(fields.out.contains("Package: loftmate\n"));
        QVERIFY(fields.out.contains(QStringLiteral("Version: %1\n").arg(LOFTMATE_VERSION)));
        for (const char *dependency : {"libqt6widgets6", "libqt6serialport6", "libqt6sql6 ", "libqt6sql6-sqlite",
                                       "qt6-qpa-plugins", "pxlib1", "libc6"})
            QVERIFY2(fields.out.contains(QLatin1String(dependency)), qPrintable(dependency + ("\n" + fields.out)));
    }

    void installedProgramRuns()
    {
        const QString root = QDir(work_.path()).filePath("root");
        QCOMPARE(run("dpkg-deb", {"--extract", deb_, root}).code, 0);
        const Run version = run(QDir(root).filePath("usr/bin/loftmate"), {"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("loftmate %1").arg(LOFTMATE_VERSION));

        // The import reads an older table file through the installed
        // program's own reader process.
        TempData data;
        QTemporaryDir old;
        ParadoxFixture::write(QDir(old.path()).filePath("Landen.db"), Tables::landen(), {{1, "Nederland"}, {2, "België"}});
        const Run import = run(QDir(root).filePath("usr/bin/loftmate"), {"import-paradox", old.path(), "--yes"});
        QVERIFY2(import.code == 0 && import.out.contains("Landen.db: 2 records"), qPrintable(import.out));

        QFile desktop(QDir(root).filePath("usr/share/applications/org.loftmate.Loftmate.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(desktop.readAll());
        QVERIFY(entry.contains("\nExec=loftmate\n"));
        QVERIFY(entry.contains("\nIcon=loftmate\n"));
    }

    void lintianFindsNoError()
    {
        const Run lintian = run("lintian", {"--fail-on", "error", deb_});
        QVERIFY2(lintian.code == 0, qPrintable(lintian.out));
        QVERIFY2(!lintian.out.contains(QRegularExpression("^E: ", QRegularExpression::MultilineOption)),
                 qPrintable(lintian.out));
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
