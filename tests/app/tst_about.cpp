// The information box: where the data lives, each place openable in the
// file manager.
#include "ShellFixture.h"

#include "app/About.h"
#include "base/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

class TestAbout : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }

    void showsWhereTheDataLives()
    {
        FormAbout->show();
        const QString database = QDir(f.data.folder()).filePath("loftmate.sqlite");
        const QString settings = openRegistryKey()->fileName();
        QCOMPARE(FormAbout->places(), (QStringList{QFileInfo(database).absolutePath(), database, settings}));
        QVERIFY(settings.endsWith("Loftmate.ini"));
        QVERIFY(FormAbout->labelPlaces[0]->text().startsWith("Data folder: "));
        QCOMPARE(FormAbout->labelPlaces[1]->toolTip(), QDir::toNativeSeparators(database));
        QCOMPARE(FormAbout->labelPlaces[2]->toolTip(), QDir::toNativeSeparators(settings));
        FormAbout->hide();
    }

    void eachPlaceOpensItsFolder()
    {
        QStringList opened;
        const auto keep = FormAbout->openFolder;
        FormAbout->openFolder = [&](const QString &folder) { opened << folder; };
        for (int i = 0; i < 3; ++i)
            FormAbout->butOpenPlace[i]->click();
        FormAbout->openFolder = keep;
        const QString folder = QFileInfo(QDir(f.data.folder()).filePath("loftmate.sqlite")).absolutePath();
        QCOMPARE(opened, (QStringList{folder, folder, QFileInfo(openRegistryKey()->fileName()).absolutePath()}));
    }
};

SHELL_TEST_MAIN(TestAbout)
#include "tst_about.moc"
