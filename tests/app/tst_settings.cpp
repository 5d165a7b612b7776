// The settings dialog (port choice, OK and Check Portal, the database
// connection) and the software type dialog (service code, international
// ring table, close box).
#include "ShellFixture.h"

#include "app/Settings.h"
#include "common/FileSizeLimit.h"
#include "data/StoreLocation.h"
#include "app/Softwareinst.h"
#include "rings/Spelerdetail.h"
#include "ui/DBGrid3D.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class TestSettings : public QObject {
    Q_OBJECT
    ShellFixture f;

    void openSettings()
    {
        FormSettings->show();
        QVERIFY(FormSettings->isVisible());
    }

    void openSoftwareType()
    {
        SoftWareKiezen->show();
        QVERIFY(SoftWareKiezen->isVisible());
    }

private slots:
    void initTestCase() { f.create(); }
    void cleanupTestCase() { destroyForms(); }
    void init()
    {
        f.reset();
    }
    void cleanup()
    {
        FormSettings->hide();
        SoftWareKiezen->hide();
        qunsetenv("LOFTMATE_DATABASE");
        QVERIFY(saveConnectionSetting(QString()));
    }

    static QString settingsFileText()
    {
        QFile file(openRegistryKey()->fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // --- settings ---------------------------------------------------------

    void showsStoredPort_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("7") << 7 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void showsStoredPort()
    {
        QFETCH(int, stored);
        QFETCH(int, selected);
        storeSetting(QStringLiteral("ComPoort"), stored);
        openSettings();
        QCOMPARE(FormSettings->selectedPort(), selected);
        const QRadioButton *radios[] = {FormSettings->RadioButton1, FormSettings->RadioButton2,
                                        FormSettings->RadioButton3, FormSettings->RadioButton4};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(radios[i]->isChecked(), i == selected);
    }

    void slotsShowTheirDevices()
    {
        const auto keep = linkAccess().deviceName;
        linkAccess().deviceName = [](int slot) { return QStringLiteral("/dev/ttyUSB%1").arg(slot); };
        openSettings();
        linkAccess().deviceName = keep;
        QCOMPARE(FormSettings->RadioButton3->text(), QStringLiteral("Com 3"));
        QCOMPARE(FormSettings->editDevice[2]->text(), QStringLiteral("/dev/ttyUSB2"));
        QCOMPARE(FormSettings->GroupBox1->title(), LangString(110));
        QCOMPARE(FormSettings->SpeedButton2->text(), LangString(111));
        QVERIFY(FormSettings->BitBtn3->isHidden());
    }

    void typedDeviceNameIsWhatTheSlotOpens()
    {
        QStringList names{"/dev/a", "/dev/b", "/dev/c", "/dev/d"};
        const LinkAccess keep = linkAccess();
        linkAccess().deviceName = [&](int slot) { return names.value(slot); };
        linkAccess().setDeviceName = [&](int slot, const QString &device) { names[slot] = device; };
        QString openedDevice;
        linkAccess().open = [&](int port) {
            openedDevice = names.value(port);
            return true;
        };
        openSettings();
        FormSettings->RadioButton2->click();
        FormSettings->editDevice[1]->setText(QStringLiteral(" /dev/pts/7 "));
        FormSettings->BitBtn1->click();
        linkAccess() = keep;
        QCOMPARE(names, (QStringList{"/dev/a", "/dev/pts/7", "/dev/c", "/dev/d"}));
        QCOMPARE(openedDevice, QStringLiteral("/dev/pts/7")); // stored before the port is tried
        QCOMPARE(D1->comPoort(), 1);
    }

    void clickClearsTheOthers()
    {
        openSettings();
        FormSettings->RadioButton4->click();
        FormSettings->RadioButton2->click();
        QCOMPARE(FormSettings->selectedPort(), 1);
        QVERIFY(!FormSettings->RadioButton1->isChecked());
        QVERIFY(!FormSettings->RadioButton4->isChecked());
    }

    void okWithStoredPortOpensNothing()
    {
        storeSetting(QStringLiteral("ComPoort"), 2);
        openSettings();
        FormSettings->BitBtn1->click();
        QVERIFY(!FormSettings->isVisible());
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(D1->comPoort(), 2);
    }

    void okStoresPortThatOpens()
    {
        openSettings();
        FormSettings->RadioButton3->click();
        FormSettings->BitBtn1->click();
        QCOMPARE(f.opened, QList<int>({2}));
        QCOMPARE(D1->comPoort(), 2);
        QVERIFY(!FormSettings->isVisible());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void okKeepsPortThatFails()
    {
        f.portOpens = false;
        openSettings();
        FormSettings->RadioButton4->click();
        FormSettings->BitBtn1->click();
        QCOMPARE(f.opened, QList<int>({3}));
        QCOMPARE(D1->comPoort(), 0);
        QVERIFY(FormSettings->isVisible());
        QCOMPARE(f.messages.shown.size(), 1);
        // The message names the device that failed.
        QCOMPARE(f.messages.shown.first().text, LangString(114) + QStringLiteral("\n") + linkAccess().deviceName(3));
        QCOMPARE(f.messages.shown.first().caption, LangString(115));
    }

    void okFromUnknownPortStoresFirstOnlyIfItOpens()
    {
        storeSetting(QStringLiteral("ComPoort"), 7);
        f.portOpens = false;
        openSettings();
        FormSettings->BitBtn1->click();
        QCOMPARE(f.opened, QList<int>({0}));
        QCOMPARE(D1->comPoort(), 7);
        f.portOpens = true;
        FormSettings->BitBtn1->click();
        QCOMPARE(D1->comPoort(), 0);
    }

    void checkPortalStoresThenTests()
    {
        openSettings();
        FormSettings->RadioButton2->click();
        FormSettings->SpeedButton2->click();
        QCOMPARE(f.connectionTests, 1);
        QCOMPARE(f.portWhenTested, 1);
        QVERIFY(f.opened.isEmpty()); // stored without opening it first
        FormSettings->BitBtn2->click(); // Cancel keeps it
        QCOMPARE(D1->comPoort(), 1);
    }

    void cancelStoresNothing()
    {
        openSettings();
        FormSettings->RadioButton4->click();
        FormSettings->BitBtn2->click();
        QCOMPARE(D1->comPoort(), 0);
        QVERIFY(f.opened.isEmpty());
    }

    // --- database connection ------------------------------------------------

    void databaseFieldShowsTheSetting()
    {
        QVERIFY(saveConnectionSetting(QStringLiteral("postgresql://club@db.example:5433/duiven")));
        openSettings();
        QCOMPARE(FormSettings->groupDatabase->title(), LangString(1004));
        QCOMPARE(FormSettings->editDatabase->text(), QStringLiteral("postgresql://club@db.example:5433/duiven"));
        QVERIFY(!FormSettings->editDatabase->isReadOnly());
        QCOMPARE(FormSettings->labelDatabaseHint->text(), LangString(1700));
        QCOMPARE(FormSettings->labelDatabaseNote->text(), LangString(1701));
    }

    // OK keeps a connection text that names a database, without a password,
    // and says that it counts from the next start; anything else is refused
    // with the dialog left open and the setting as it was.
    void okChecksTheDatabaseText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("staysOpen");
        const QString server = QStringLiteral("postgresql://club@db.example:5433/duiven");
        const QString socket = QStringLiteral("postgresql://club@/duiven?host=/run/postgresql");
        const QString file = QDir::toNativeSeparators(TD1::databaseFileIn(dataDirectory()));
        QTest::newRow("a server") << "" << server << server << LangString(1705).arg(server) << false;
        QTest::newRow("a socket folder") << "" << " " + socket + " " << socket << LangString(1705).arg(socket) << false;
        QTest::newRow("back to the file") << server << "" << "" << LangString(1705).arg(file) << false;
        QTest::newRow("the word sqlite") << server << "SQLite" << "" << LangString(1705).arg(file) << false;
        QTest::newRow("unchanged") << server << server << server << QString() << false;
        QTest::newRow("unchanged file") << "" << "sqlite" << "" << QString() << false;
        QTest::newRow("not a connection")
            << server << "mysql://club@db.example/duiven" << server
            << LangString(1600).arg(QStringLiteral("mysql://club@db.example/duiven")) << true;
        QTest::newRow("no database named")
            << "" << "postgresql://club@db.example:5433/" << ""
            << LangString(1601).arg(QStringLiteral("postgresql://club@db.example:5433/")) << true;
        QTest::newRow("a password") << server << "postgresql://club:geheim@db.example/duiven" << server
                                    << LangString(1703) << true;
        QTest::newRow("a password, no database")
            << "" << "postgresql://club:geheim@db.example/" << ""
            << LangString(1601).arg(QStringLiteral("postgresql://club@db.example/")) << true;
    }
    void okChecksTheDatabaseText()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        QFETCH(bool, staysOpen);
        QVERIFY(saveConnectionSetting(before));
        openSettings();
        FormSettings->editDatabase->setText(typed);
        FormSettings->BitBtn1->click();
        QCOMPARE(savedConnection(), kept);
        QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(FormSettings->isVisible(), staysOpen);
        QVERIFY(!settingsFileText().contains(QStringLiteral("geheim")));
    }

    // A settings file that cannot be written keeps nothing and says where.
    void databaseSettingOnAFullDisk()
    {
        openSettings();
        FormSettings->editDatabase->setText(QStringLiteral("postgresql://club@db.example/duiven"));
        {
            FileSizeLimit fullDisk(QFileInfo(openRegistryKey()->fileName()).size());
            if (!fullDisk.applied())
                QSKIP("no file size limit can be set here");
            FormSettings->BitBtn1->click();
        }
        QCOMPARE(savedConnection(), QString());
        QCOMPARE(f.messages.texts(), QStringList{LangString(1704).arg(openRegistryKey()->fileName())});
        QVERIFY(FormSettings->isVisible());
        // Nor is it written later with another setting.
        storeLanguage(englishBase);
        QVERIFY(!settingsFileText().contains(QStringLiteral("db.example")));
        QCOMPARE(savedConnection(), QString());
    }

    // The environment decides over the settings file: its text is shown,
    // without its password, and cannot be changed here.
    void environmentOverridesTheSetting()
    {
        QVERIFY(saveConnectionSetting(QStringLiteral("postgresql://club@db.example/duiven")));
        qputenv("LOFTMATE_DATABASE", "postgresql://kantoor:geheim@/clubdata?host=/run/postgresql");
        openSettings();
        QCOMPARE(FormSettings->editDatabase->text(), QStringLiteral("postgresql://kantoor@/clubdata?host=/run/postgresql"));
        QVERIFY(FormSettings->editDatabase->isReadOnly());
        QCOMPARE(FormSettings->labelDatabaseHint->text(), LangString(1702));
        FormSettings->BitBtn1->click();
        QVERIFY(!FormSettings->isVisible());
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(savedConnection(), QStringLiteral("postgresql://club@db.example/duiven"));
    }

    // Keyboard only: Tab leads from the field to OK, Enter in the field is OK.
    void databaseFieldByKeyboard()
    {
        openSettings();
        FormSettings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FormSettings));
        FormSettings->editDatabase->setFocus();
        QTest::keyClick(FormSettings->editDatabase, Qt::Key_Tab);
        QCOMPARE(FormSettings->focusWidget(), FormSettings->BitBtn1);
        FormSettings->editDatabase->setFocus();
        FormSettings->editDatabase->selectAll();
        QTest::keyClicks(FormSettings->editDatabase, QStringLiteral("postgresql://club@db.example/duiven"));
        QTest::keyClick(FormSettings->editDatabase, Qt::Key_Return);
        QTRY_VERIFY(!FormSettings->isVisible());
        QCOMPARE(savedConnection(), QStringLiteral("postgresql://club@db.example/duiven"));
    }

    // --- software type ------------------------------------------------------

    void showsStoredType()
    {
        openSoftwareType();
        QCOMPARE(SoftWareKiezen->itemIndex(), -1);
        QCOMPARE(SoftWareKiezen->items[0]->text(), LangString(118));
        QCOMPARE(SoftWareKiezen->items[1]->text(), LangString(119));
        QCOMPARE(SoftWareKiezen->items[6]->text(), QStringLiteral("Hongarian"));
        QCOMPARE(SoftWareKiezen->rgSoftwareType->title(), LangString(117));
        SoftWareKiezen->hide();
        storeSetting(QStringLiteral("TypeSoftware"), 4);
        openSoftwareType();
        QCOMPARE(SoftWareKiezen->itemIndex(), 4);
    }

    void noSelectionStaysOpen()
    {
        openSoftwareType();
        SoftWareKiezen->butOK->click();
        QVERIFY(SoftWareKiezen->isVisible());
        QCOMPARE(f.messages.texts(), QStringList({LangString(120)}));
        QCOMPARE(f.messages.shown.first().caption, QString());
        QCOMPARE(D1->softwareType(), -1);
    }

    void firstChoiceNeedsNoCode()
    {
        openSoftwareType();
        SoftWareKiezen->items[2]->setChecked(true);
        SoftWareKiezen->butOK->click();
        QVERIFY(f.messages.inputPrompts.isEmpty());
        QCOMPARE(D1->softwareType(), 2);
        QVERIFY(!SoftWareKiezen->isVisible());
    }

    void changeNeedsServiceCode_data()
    {
        QTest::addColumn<int>("newType");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("right code") << 4 << "462038" << 4;
        QTest::newRow("trailing space") << 4 << "462038 " << 0;
        QTest::newRow("leading space") << 4 << " 462038" << 0;
        QTest::newRow("other digits") << 4 << "462039" << 0;
        QTest::newRow("cancelled") << 4 << "" << 0;
        QTest::newRow("same type, right code") << 0 << "462038" << 0;
        QTest::newRow("same type, no code") << 0 << "" << 0;
    }
    void changeNeedsServiceCode()
    {
        QFETCH(int, newType);
        QFETCH(QString, answer);
        QFETCH(int, stored);
        storeSetting(QStringLiteral("TypeSoftware"), 0);
        if (!answer.isEmpty())
            f.messages.answerInput(answer);
        openSoftwareType();
        SoftWareKiezen->items[newType]->setChecked(true);
        SoftWareKiezen->butOK->click();
        // The question in the box, under the dialog's own title.
        QCOMPARE(f.messages.inputPrompts, QStringList({LangString(116) + "|" + LangString(4)}));
        QCOMPARE(D1->softwareType(), stored);
        QVERIFY(!SoftWareKiezen->isVisible()); // a wrong code closes it as well
        const bool wrong = answer != QLatin1String("462038");
        QCOMPARE(f.messages.texts(), wrong ? QStringList({LangString(5)}) : QStringList());
    }

    // A dialog is wide enough for its title, which a window manager cuts otherwise.
    void titleShownWhole()
    {
        setLanguageBase(3000); // "Configuration du logiciel"
        openSoftwareType();
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(SoftWareKiezen->windowTitle());
        const int width = SoftWareKiezen->width();
        SoftWareKiezen->hide();
        setLanguageBase(englishBase);
        QVERIFY2(width >= title + 100, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(title)));
    }

    // Cancel closes the chooser and keeps the type there was, asking nothing.
    void cancelKeepsTheType()
    {
        storeSetting(QStringLiteral("TypeSoftware"), 0);
        openSoftwareType();
        SoftWareKiezen->items[4]->setChecked(true);
        QCOMPARE(SoftWareKiezen->butCancel->text(), LangString(196));
        SoftWareKiezen->butCancel->click();
        QVERIFY(!SoftWareKiezen->isVisible());
        QCOMPARE(D1->softwareType(), 0);
        QVERIFY(f.messages.inputPrompts.isEmpty());
    }

    void fancierScreenFollowsType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("international");
        for (int t = 0; t <= 6; ++t)
            QTest::addRow("type %d", t) << t << (t == 3 || t == 5 || t == 6);
    }
    void fancierScreenFollowsType()
    {
        QFETCH(int, type);
        QFETCH(bool, international);
        openSoftwareType();
        SoftWareKiezen->items[type]->setChecked(true);
        SoftWareKiezen->butOK->click();
        QCOMPARE(D1->softwareType(), type);
        QCOMPARE(FormSpeler->DB3DGrid2->isHidden(), !international);
        QCOMPARE(FormSpeler->DB3DGrid1->isHidden(), international);
    }

    void closeBoxStoresLikeOk()
    {
        openSoftwareType();
        SoftWareKiezen->items[5]->setChecked(true);
        SoftWareKiezen->close();
        QVERIFY(!SoftWareKiezen->isVisible());
        QCOMPARE(D1->softwareType(), 5);
        QVERIFY(f.messages.inputPrompts.isEmpty());
    }

    void closeBoxAfterOkAsksNothingMore()
    {
        storeSetting(QStringLiteral("TypeSoftware"), 1);
        f.messages.answerInput(QStringLiteral("462038"));
        openSoftwareType();
        SoftWareKiezen->items[2]->setChecked(true);
        SoftWareKiezen->butOK->click();
        QCOMPARE(f.messages.inputPrompts.size(), 1);
        // The next time it opens and is closed by its box it asks again.
        openSoftwareType();
        SoftWareKiezen->close();
        QCOMPARE(f.messages.inputPrompts.size(), 2);
        QCOMPARE(D1->softwareType(), 2);
    }

    void closeBoxWithoutSelectionStaysOpen()
    {
        openSoftwareType();
        SoftWareKiezen->close();
        QVERIFY(SoftWareKiezen->isVisible());
        QCOMPARE(f.messages.texts(), QStringList({LangString(120)}));
        QCOMPARE(D1->softwareType(), -1);
    }

    void changeTellsOfHiddenRings_data()
    {
        QTest::addColumn<int>("nationalRings");
        QTest::addColumn<int>("newType");
        QTest::addColumn<QString>("text"); // empty: nothing said
        QTest::newRow("national rings, to 5")
            << 1234 << 5
            << "This software type shows the international ring list. "
               "The 1,234 rings of the national list are kept but not shown.";
        QTest::newRow("no rings, to 5") << 0 << 5 << QString();
        QTest::newRow("national rings, to 1") << 1234 << 1 << QString();
    }
    void changeTellsOfHiddenRings()
    {
        QFETCH(int, nationalRings);
        QFETCH(int, newType);
        QFETCH(QString, text);
        D1->db().execStatement(QStringLiteral("DELETE FROM ringen"));
        if (nationalRings > 0)
            D1->db().execStatement(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO ringen (SpelerID, Volgnr, DBRing) SELECT 1, i, 'BE-98-' || i FROM n")
                    .arg(nationalRings));
        storeSetting(QStringLiteral("TypeSoftware"), 0);
        f.messages.answerInput(QStringLiteral("462038"));
        openSoftwareType();
        SoftWareKiezen->items[newType]->setChecked(true);
        SoftWareKiezen->butOK->click();
        D1->db().execStatement(QStringLiteral("DELETE FROM ringen"));
        QCOMPARE(D1->softwareType(), newType);
        QVERIFY(!SoftWareKiezen->isVisible());
        QCOMPARE(f.messages.texts(), text.isEmpty() ? QStringList() : QStringList{text});
    }

    // Last: it removes the international ring table.
    void internationalTypeNeedsItsRingTable()
    {
        D1->TRingenInt->close();
        D1->TRingenInt2->close();
        D1->db().execStatement(QStringLiteral("DROP TABLE ringenint"));
        openSoftwareType();
        SoftWareKiezen->items[3]->setChecked(true);
        SoftWareKiezen->butOK->click();
        QCOMPARE(f.messages.texts(), QStringList({LangString(6)}));
        QCOMPARE(D1->softwareType(), -1);
        QVERIFY(SoftWareKiezen->isVisible());
        // A national type can still be chosen, and needs no code now.
        SoftWareKiezen->items[1]->setChecked(true);
        SoftWareKiezen->butOK->click();
        QCOMPARE(D1->softwareType(), 1);
        QVERIFY(f.messages.inputPrompts.isEmpty());
    }
};

SHELL_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
