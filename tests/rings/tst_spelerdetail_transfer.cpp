// The fancier screen's "Write to DA" and "Read from DA" buttons: they tick
// "Sort on DBRing", run the transfers over the program's link and show
// their outcome.
#include "RingFixtures.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "base/Strings.h"
#include "link/Communicatie.h"
#include "rings/Spelerdetail.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace fixtures;
using namespace ScriptedDevice;

// Each test starts from fresh data, with a scripted port on the serial link and one fancier,
// JANSSENS, and builds a new fancier screen; cleanup deletes the screen before it drops that data.
class TestSpelerdetailTransfer : public QObject {
    Q_OBJECT

    std::unique_ptr<TempData> data;
    ScriptedPort *port = nullptr;

private slots:
    void init()
    {
        openFreshData(data);
        // When opening the data failed, the later steps would work on nothing, so init stops and
        // the test is reported as failed.
        if (QTest::currentTestFailed())
            return;
        // The link settings come from a lambda that reads D1's software type when it is called,
        // not from a value fixed here.
        port = attachPort(serialLink(), [] { return LinkSettings{D1->softwareType(), 0}; });
        setSoftwareType(0);
        addFancier(QStringLiteral("JANSSENS"), QStringLiteral("123456/72"));
        FormSpeler = new TFormSpeler;
    }
    void cleanup()
    {
        delete FormSpeler;
        FormSpeler = nullptr;
        data.reset();
    }

    void writeToDaSortsAndSends()
    {
        // The box starts unticked, so the check after the click shows that the button ticked it.
        FormSpeler->CheckBox2->setChecked(false);
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        addRing(D1->TRingen, QStringLiteral("BE-97-7654321"), QStringLiteral("00000001"));
        // Before the click the rings are in fancier order.
        QCOMPARE(D1->TRingen->indexName(), QStringLiteral("OpSpelerID"));
        const QByteArray accepted = bytes({0x1B, 0x42, 0x00, 0x5D});
        const QByteArray clubNumber = bytes({0x1B, 0x42, 0x00, '0', '1', '2', '3', 0x23});
        // The replies are queued in the order the transfer reads them: the club number first, then
        // four acceptances.
        port->incoming = clubNumber + accepted + accepted + accepted + accepted;
        ScriptedMessages shown;
        // The click is expected to tick the box, switch the ring index to OpRingSort, show message
        // 77 and send the rings in sort order.
        FormSpeler->butNaarDA->click();
        QVERIFY(FormSpeler->CheckBox2->isChecked());
        QCOMPARE(D1->TRingen->indexName(), QStringLiteral("OpRingSort"));
        QCOMPARE(shown.texts(), QStringList{LangString(77)});
        // The 1997 ring went first.
        QVERIFY(port->written.indexOf("BE-97-7654321") < port->written.indexOf("BE-98-1234567"));
    }

    void readFromDaAsksFirst()
    {
        addRing(D1->TRingen, QStringLiteral("BE-98-1234567"), QStringLiteral("0A1B2C3D"));
        ScriptedMessages shown;
        shown.answer(Answer::No);
        // Refused, the question ends the read: nothing is written to the port and the stored ring
        // stays.
        FormSpeler->butVanDA->click();
        QCOMPARE(shown.texts(), QStringList{LangString(147)});
        QVERIFY(port->written.isEmpty());
        QCOMPARE(shownRings(D1->TRingen), QStringList{"BE-98-1234567"});
    }
};

QTEST_MAIN(TestSpelerdetailTransfer)
#include "tst_spelerdetail_transfer.moc"
