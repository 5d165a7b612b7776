// The message boxes of the running program: a question's default button
// (the one Enter presses) and a title that is shown whole.
#include "app/WidgetMessages.h"
#include "base/Strings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Runs real WidgetMessages boxes; onBox queues a handler that acts on the box from inside the
// box's own modal loop.
class TestWidgetMessages : public QObject {
    Q_OBJECT

    // Runs `inside` on the box once it is up.
    static void onBox(std::function<void(QMessageBox *)> inside)
    {
        // A zero-delay timer fires only once an event loop runs, here the box's modal loop, so
        // activeModalWidget() is the box; if no box is up, inside is not called.
        QTimer::singleShot(0, [inside] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                inside(box);
        });
    }

private slots:
    // Enter answers a question with its safe button.
    void enterAnswersTheDefaultButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("safe");
        // Each row gives the button set and the answer meant as default; Return must give exactly
        // that answer, e.g. Yes/No with No gives No.
        QTest::newRow("Yes/No, No") << int(Buttons::YesNo) << int(Answer::No);
        QTest::newRow("Yes/No/Cancel, Cancel") << int(Buttons::YesNoCancel) << int(Answer::Cancel);
        QTest::newRow("Yes/No/Cancel, No") << int(Buttons::YesNoCancel) << int(Answer::No);
    }
    void enterAnswersTheDefaultButton()
    {
        QFETCH(int, buttons);
        QFETCH(int, safe);
        onBox([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        WidgetMessages messages;
        const Answer answer = messages.question(QStringLiteral("Delete courant fancier?"), QStringLiteral("Delete?"),
                                                Buttons(buttons), Answer(safe));
        QCOMPARE(int(answer), safe);
    }

    // A question that names its buttons uses the words the box's buttons show.
    void buttonNamesAsTheBoxShowsThem_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Hungarian") << 6000;
        QTest::newRow("French") << 3000;
        QTest::newRow("Dutch") << 1000;
    }
    void buttonNamesAsTheBoxShowsThem()
    {
        QFETCH(int, language);
        setLanguageBase(language);
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        // Ampersands mark keyboard mnemonics in button texts and are removed before comparing
        // words.
        const QString yes = box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
        const QString no = box.button(QMessageBox::No)->text().remove(QLatin1Char('&'));
        const QString named = LangString(1201).arg(buttonName(Answer::Yes), buttonName(Answer::No));
        // The English base is set again before any check, so a failing check does not leave the
        // language switched.
        setLanguageBase(englishBase);
        // Without Qt's own translations the Yes button would stay English and the containment
        // check would prove nothing, so that is checked first.
        QVERIFY2(yes != QLatin1String("Yes"), "the toolkit's translation is not installed");
        QCOMPARE(buttonName(Answer::Yes), QStringLiteral("Yes"));
        QVERIFY2(named.contains(yes) && named.contains(no), qPrintable(named + " / " + yes + " / " + no));
    }

    void titleShownWhole()
    {
        const QString title = QStringLiteral("Dravel Velmar Software");
        int width = 0, needed = 0;
        onBox([&](QMessageBox *box) {
            QFont bold = box->font();
            bold.setBold(true);
            // The needed width is the title in the box's font made bold; the box must be more than
            // 60 pixels wider than that.
            needed = QFontMetrics(bold).horizontalAdvance(title);
            width = box->width();
            box->accept();
        });
        WidgetMessages().showMessage(QStringLiteral("OK"));
        QVERIFY2(width > needed + 60, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(needed)));
    }
};

QTEST_MAIN(TestWidgetMessages)
#include "tst_widget_messages.moc"
