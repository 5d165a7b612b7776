// The information box: where the data lives, each file openable in the
// file manager; a database on a server named by its connection text, never
// with its password.
#include "ShellFixture.h"

#include "app/About.h"
#include "base/Registry.h"
#include "common/TestStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace {
// The password the server variant puts into the connection text: the test
// server lets any password in, and the box must show none.
const QString Password = QStringLiteral("geheim42");
} // namespace

class TestAbout : public QObject {
    Q_OBJECT
    ShellFixture f;

    static QString databaseFile() { return QDir(qEnvironmentVariable("LOFTMATE_DATA")).filePath("loftmate.sqlite"); }

private slots:
    void initTestCase()
    {
        if (TestStore::onServer()) {
            QString text = qEnvironmentVariable("LOFTMATE_DATABASE");
            text.replace(QStringLiteral("//loftmate@"), QStringLiteral("//loftmate:") + Password + QLatin1Char('@'));
            QVERIFY(text.contains(Password));
            qputenv("LOFTMATE_DATABASE", text.toUtf8());
        }
        f.create();
    }
    void cleanupTestCase() { destroyForms(); }

    void showsWhereTheDataLives()
    {
        FormAbout->show();
        const QString settings = openRegistryKey()->fileName();
        QCOMPARE(FormAbout->places().at(0), f.data.folder());
        QCOMPARE(FormAbout->places().at(2), settings);
        QVERIFY(settings.endsWith("Loftmate.ini"));
        QVERIFY(FormAbout->labelPlaces[0]->text().startsWith("Data folder: "));
        QCOMPARE(FormAbout->labelPlaces[2]->toolTip(), QDir::toNativeSeparators(settings));
        if (!TestStore::onServer()) {
            QCOMPARE(FormAbout->places().at(1), databaseFile());
            QCOMPARE(FormAbout->labelPlaces[1]->toolTip(), QDir::toNativeSeparators(databaseFile()));
            QVERIFY(FormAbout->butOpenPlace[1]->isVisible());
        }
        FormAbout->hide();
    }

    // On a server the box names the user, the server and the database as
    // the connection text has them, and the password nowhere.
    void namesTheServerWithoutItsPassword()
    {
        if (!TestStore::onServer())
            QSKIP("the data is in the SQLite file here");
        FormAbout->show();
        const QString expected = qEnvironmentVariable("LOFTMATE_DATABASE").remove(QLatin1Char(':') + Password);
        QCOMPARE(FormAbout->places().at(1), expected);
        QVERIFY(expected.startsWith(QStringLiteral("postgresql://loftmate@/t")));
        QVERIFY(FormAbout->labelPlaces[1]->text().startsWith(QStringLiteral("Database: postgresql://")));
        QCOMPARE(FormAbout->labelPlaces[1]->toolTip(), expected);
        for (const QLabel *label : FormAbout->findChildren<QLabel *>()) {
            QVERIFY(!label->text().contains(Password));
            QVERIFY(!label->toolTip().contains(Password));
        }
        // No file there for the file manager to show.
        QVERIFY(!FormAbout->butOpenPlace[1]->isVisible());
        QVERIFY(FormAbout->butOpenPlace[0]->isVisible());
        FormAbout->hide();
    }

    void eachPlaceOpensItsFolder()
    {
        QStringList opened;
        const auto keep = FormAbout->openFolder;
        FormAbout->openFolder = [&](const QString &folder) { opened << folder; };
        for (int i : {0, 1, 2})
            if (i != 1 || !TestStore::onServer())
                FormAbout->butOpenPlace[i]->click();
        FormAbout->openFolder = keep;
        const QString folder = f.data.folder();
        const QString settingsFolder = QFileInfo(openRegistryKey()->fileName()).absolutePath();
        const QStringList expected = TestStore::onServer() ? QStringList{folder, settingsFolder}
                                                           : QStringList{folder, folder, settingsFolder};
        QCOMPARE(opened, expected);
    }
};

SHELL_TEST_MAIN(TestAbout)
#include "tst_about.moc"
