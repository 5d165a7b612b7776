// The race chooser of the readout: its four results and the race name each
// one gives.
#include "common/TempData.h"
#include "data/Data1.h"
#include "races/Kiesvlucht.h"
#include "ui/DBGrid3D.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Runs TFormKiesVlucht's chooseRace modally over a fresh database, in which race 4 is named
// Bourges and race 5 has no name.
class TestKiesVlucht : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    std::unique_ptr<TFormKiesVlucht> chooser;

    // The name is changed through the TVluchten cursor and posted at once.
    void nameRace(int id, const QString &name)
    {
        Cursor &races = *D1->TVluchten;
        QVERIFY(races.locate(QStringLiteral("ID"), id));
        QVERIFY(races.edit());
        races.setValue(QStringLiteral("Naam"), name);
        QVERIFY(races.post());
    }

    // Runs the chooser modally and presses a button once it is shown.
    std::optional<QString> press(const char *button)
    {
        // The zero-delay timer fires inside the modal loop of chooseRace. A null button closes the
        // window instead of clicking.
        QTimer::singleShot(0, [this, button] {
            if (button)
                chooser->findChild<QPushButton *>(QLatin1String(button))->click();
            else
                chooser->close();
        });
        return chooser->chooseRace();
    }

private slots:
    void init()
    {
        data = std::make_unique<TempData>();
        QCOMPARE(data->open(), TD1::OpenResult::Ready);
        nameRace(4, QStringLiteral("Bourges"));
        // Race 5 gets an empty name to test Choose on an unnamed race.
        nameRace(5, QString());
        chooser = std::make_unique<TFormKiesVlucht>();
    }
    void cleanup()
    {
        chooser.reset();
        data.reset();
    }

    void captions()
    {
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Choose flight"));
        QCOMPARE(chooser->Label1->text(), QStringLiteral("Choose the flight to read out"));
        QCOMPARE(chooser->BitBtn1->text(), QStringLiteral("&Choose"));
        QCOMPARE(chooser->BitBtn2->text(), QStringLiteral("&None"));
        QCOMPARE(chooser->BitBtn4->text(), QStringLiteral("Race 1"));
        QCOMPARE(chooser->BitBtn6->text(), QStringLiteral("Race 3"));
        auto *model = chooser->DB3DGrid1->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("In Use"));
        // The grid lists 96 races.
        QCOMPARE(model->rowCount(), 96);
    }

    void results_data()
    {
        QTest::addColumn<QByteArray>("button"); // empty: the window is closed
        QTest::addColumn<int>("standsOn");
        QTest::addColumn<int>("modalResult");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("race");
        // Choose answers the name of the race the grid stands on, even when that name is empty.
        QTest::addRow("Choose: the race the grid stands on") << QByteArray("BitBtn1") << 4 << 1 << true << QStringLiteral("Bourges");
        QTest::addRow("Choose on a race without name") << QByteArray("BitBtn1") << 5 << 1 << true << QString();
        QTest::addRow("None: empty") << QByteArray("BitBtn2") << 4 << 6 << true << QString();
        // The race buttons give their fixed label whatever race the grid stands on.
        QTest::addRow("Race 2 whatever the grid") << QByteArray("BitBtn5") << 4 << 4 << true << QStringLiteral("Race 2");
        QTest::addRow("Race 1") << QByteArray("BitBtn4") << 5 << 4 << true << QStringLiteral("Race 1");
        QTest::addRow("Race 3") << QByteArray("BitBtn6") << 5 << 4 << true << QStringLiteral("Race 3");
        // Cancel and closing the window both give modal result 2 and no value, which means no
        // readout.
        QTest::addRow("Cancel: no readout") << QByteArray("BitBtn3") << 4 << 2 << false << QString();
        QTest::addRow("window closed: Cancel") << QByteArray() << 4 << 2 << false << QString();
    }
    void results()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, standsOn);
        QFETCH(int, modalResult);
        QFETCH(bool, chosen);
        QFETCH(QString, race);
        QVERIFY(D1->TVluchten->locate(QStringLiteral("ID"), standsOn));
        const std::optional<QString> name = press(button.isEmpty() ? nullptr : button.constData());
        QCOMPARE(chooser->result(), modalResult);
        QCOMPARE(name.has_value(), chosen);
        if (chosen)
            QCOMPARE(*name, race);
    }

    // The fixed label is read only after a race button set it.
    void fixedLabelSurvivesButIsNotReused()
    {
        QVERIFY(D1->TVluchten->locate(QStringLiteral("ID"), 4));
        // After a race button, Choose on race 4 still answers Bourges, although chosen keeps "Race
        // 3".
        QCOMPARE(press("BitBtn6"), std::optional<QString>(QStringLiteral("Race 3")));
        QCOMPARE(press("BitBtn1"), std::optional<QString>(QStringLiteral("Bourges")));
        QCOMPARE(chooser->chosen, QStringLiteral("Race 3"));
    }

    void gridRowMovesTheRace()
    {
        // The chooser is shown while the grid's current index is moved.
        chooser->show();
        const int row = 6; // race 7
        // Row 6 is race 7. Setting the grid's current index moves the TVluchten cursor there.
        chooser->DB3DGrid1->setCurrentIndex(chooser->DB3DGrid1->model()->index(row, 1));
        QCOMPARE(D1->TVluchten->id(), 7);
        chooser->hide();
    }
};

// QTEST_MAIN runs with a full application, which the widgets here need.
QTEST_MAIN(TestKiesVlucht)
#include "tst_kiesvlucht.moc"
