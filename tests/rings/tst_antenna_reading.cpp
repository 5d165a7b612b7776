// Reading a chip at the antenna over a scripted port: the bytes of both
// device dialogues, the ways a reading ends, and what a reading does to the
// fancier's rings in read and in find mode.
#include "AntennaScript.h"
#include "base/Strings.h"
#include "common/ScriptedMessages.h"
#include "link/ScriptedDevice.h"
#include "rings/AntennaReading.h"
#include "rings/AntennaWindow.h"
#include "rings/RingFixtures.h"

#include <QSqlQuery>
#include <QtTest>

using namespace fixtures;
using namespace ScriptedDevice;
using AntennaReading::Mode;

namespace {
// The antenna window as the readings see it.
class RecordingWindow final : public AntennaWindow {
public:
    // Installs itself as the antenna window and keeps the one it replaced, so the destructor can
    // put that one back; windows made this way must be destroyed in the reverse order of their
    // creation.
    RecordingWindow() { previous_ = setAntennaWindow(this); }
    ~RecordingWindow() override { setAntennaWindow(previous_); }
    bool visible = false;
    // Counts every call of show(), while visible only holds the latest state; together they tell a
    // window that was never shown from one shown and hidden again.
    int shows = 0;
    void show() override
    {
        visible = true;
        ++shows;
    }
    void hide() override { visible = false; }

private:
    AntennaWindow *previous_;
};

// Escape as the user presses it: pressed at the queries listed, and
// something done at the device after a given query.
class KeyScript final : public EscapeWatch {
public:
    // Replaces the current Escape watch for its lifetime, like RecordingWindow does for the
    // window, and restores the previous watch on destruction.
    KeyScript() { previous_ = setEscapeWatch(this); }
    ~KeyScript() override { setEscapeWatch(previous_); }
    // Query numbers, counted from 1, at which Escape reads as pressed; two neighbouring numbers
    // such as {2, 3} look like a key held down across two queries.
    QList<int> pressedAt;
    int queries = 0;
    // The query number at which deliver runs; the default of -1 never matches, because the count
    // starts at 1 and only grows.
    int deliverAt = -1;
    std::function<void()> deliver;
    bool escapePressed() override
    {
        // The count is raised before both checks, so deliverAt = 7 runs deliver during the seventh
        // query, before that query's answer is given.
        ++queries;
        if (queries == deliverAt && deliver)
            deliver();
        // Never a test that hangs: after many queries Escape stays pressed.
        return pressedAt.contains(queries) || queries > 100000;
    }
    bool escapeDown() override { return false; }

private:
    EscapeWatch *previous_;
};
} // namespace

// The port, link and startScripted/stopScripted used below are not declared here, so they come
// from the ScriptedDevice::Fixture base.
class TestAntennaReading : public QObject, private ScriptedDevice::Fixture {
    Q_OBJECT

    RecordingWindow *window = nullptr;

    void useType(int type)
    {
        // The software type picks the dialogue: the tests use types 1, 2, 3 and 6 for the 'k'
        // dialogue with wake word, and 0, 4 and 5 for the Escape-framed 'G' and 'E' dialogue.
        setSoftwareType(type);
    }

private slots:
    void init()
    {
        // A failed start marks the test as failed, and init returns before a window is made.
        startScripted();
        if (QTest::currentTestFailed())
            return;
        // A new window for each test, so shows and visible always start at 0 and false.
        window = new RecordingWindow;
    }
    void cleanup()
    {
        // Deleting the window puts back the antenna window that was installed before it.
        delete window;
        stopScripted();
    }

    // ---- the 'k' reading of the wake-word devices ----

    void chipBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("reply"); // after the acceptance 'O'
        QTest::addColumn<QByteArray>("result");
        // A five-byte chip with a checksum of 0x4F plus its own sum; the result expected is all
        // five bytes, without the checksum.
        const QByteArray chip = bytes({0x00, 0x1F, 0xA0, 0x05, 0x33});
        const char check = char(0x4F + sum8(chip));
        QTest::newRow("type 1") << 1 << chip + check << chip;
        QTest::newRow("type 6") << 6 << chip + check << chip;
        // The block before the chip: its sum and 0xA6 join the checksum.
        const QByteArray block = bytes({0x6C, 0x01, 0x02, 0x03, 0x04, 0x05});
        const QByteArray after = bytes({0x12, 0x1F, 0xA0, 0x05, 0x33});
        // On type 3 the zero bytes between the block and the chip are skipped: they are not in the
        // result, and the checksum covers only the block, 0xA6 and the bytes after the zeros.
        QTest::newRow("type 3 with block and zeros")
            << 3 << block + bytes({0x00, 0x00, 0x00}) + after + char(0x4F + sum8(block) + 0xA6 + sum8(after)) << after;
        // Type 1 takes the same block but without zeros; the checksum is built the same way.
        QTest::newRow("type 1 with block")
            << 1 << block + after + char(0x4F + sum8(block) + 0xA6 + sum8(after)) << after;
        // Type 2: whatever comes before the header is skipped; the checksum
        // starts from 79 after it.
        const QByteArray header = bytes({0x6C, 0x21, 0xCA, 0x02, 0x00, 0x00, 0x59});
        // The leading 01 6C 21 99 59 looks like part of a header but is not one, so all of it is
        // skipped; the result and its checksum cover only the chip after the real header.
        QTest::newRow("type 2") << 2 << bytes({0x01, 0x6C, 0x21, 0x99, 0x59}) + header + chip + char(79 + sum8(chip))
                                << chip;
        // A lone 0x6C just before the header must not use up the header's own first byte.
        QTest::newRow("type 2, the header right after the first byte")
            << 2 << bytes({0x6C}) + header + chip + char(79 + sum8(chip)) << chip;
        // After 00 6C 21 the next 0x6C starts the header again, so the rest of the header
        // (header.mid(1)) completes it.
        QTest::newRow("type 2, a broken header restarting it")
            << 2 << bytes({0x00, 0x6C, 0x21, 0x6C}) + header.mid(1) + chip + char(79 + sum8(chip)) << chip;
    }
    void chipBytes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, result);
        useType(type);
        // One 'O' accepts "KWRT" and a second one accepts the framed 'k' command; the reply
        // follows them.
        port->incoming = QByteArray("OO") + reply;
        ScriptedMessages shown;
        KeyScript keys;
        QByteArray read;
        QVERIFY(AntennaReading::ReadChipAtAntenna(link, type, read));
        QCOMPARE(read, result);
        // The wake word goes out first, unframed; the 'k' command is sent with its checksum byte.
        QCOMPARE(port->written, QByteArray("KWRTKWRk") + char(sum8("KWRk")));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(window->visible); // stays for the caller
        // An empty queue shows that every byte of the reply, checksum included, was taken.
        QVERIFY(port->incoming.isEmpty());
    }

    void chipCodeText()
    {
        // The code text is the first four bytes in upper-case hex; the fifth byte (0x77, 0x00) is
        // dropped, so five bytes give eight characters.
        QCOMPARE(AntennaReading::chipCodeText(bytes({0x00, 0x1F, 0xA0, 0x05, 0x77})), QStringLiteral("001FA005"));
        QCOMPARE(AntennaReading::chipCodeText(bytes({0xAB, 0xCD, 0xEF, 0x01, 0x00})), QStringLiteral("ABCDEF01"));
    }

    void stoppedAtTheDevice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("reply");
        // 0xFF in place of the first chip byte means "C" was pressed at the device; the tests
        // expect it to end the reading without a message.
        QTest::newRow("first byte") << 1 << bytes({0xFF, 0x00});
        QTest::newRow("after the block") << 3 << bytes({0x6C, 1, 2, 3, 4, 5, 0x00, 0xFF, 0x00});
        // Type 2 takes the same 0xFF, 0x00 after a complete header.
        QTest::newRow("after the header") << 2 << bytes({0x00, 0x6C, 0x21, 0xCA, 0x02, 0x00, 0x00, 0x59, 0xFF, 0x00});
    }
    void stoppedAtTheDevice()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, reply);
        useType(type);
        // "next" sits behind the reply, so that the check below shows how many bytes the reading
        // took.
        port->incoming = QByteArray("OO") + reply + "next";
        ScriptedMessages shown;
        KeyScript keys;
        QByteArray read;
        // The window is shown once and hidden again, so a press of "C" leaves nothing on screen.
        QVERIFY(!AntennaReading::ReadChipAtAntenna(link, type, read));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(!window->visible);
        QCOMPARE(window->shows, 1);
        QCOMPARE(port->incoming, QByteArray("next")); // the byte after 0xFF was taken
    }

    // The block before the chip cut short: the broken reply is reported and
    // the reading ends instead of waiting for bytes that do not come.
    void blockCutShort()
    {
        useType(3);
        // Only three of the six block bytes arrive, and nothing follows them.
        port->incoming = QByteArray("OO") + bytes({0x6C, 0x01, 0x02});
        ScriptedMessages shown;
        KeyScript keys;
        QByteArray read;
        QVERIFY(!AntennaReading::ReadChipAtAntenna(link, 3, read));
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
        QVERIFY(!window->visible);
        // Fewer than ten Escape queries show that the reading ended at once and did not wait for
        // the missing bytes.
        QVERIFY(keys.queries < 10);
    }

    // A line that keeps sending zero bytes after the block: Escape ends the
    // reading at once, and without Escape the zeros are not read for ever.
    void zerosAfterTheBlock_data()
    {
        QTest::addColumn<QList<int>>("pressedAt");
        QTest::addColumn<QStringList>("texts");
        // Escape at query 3 ends the reading quietly; without Escape the test expects one message
        // (LangString(29)).
        QTest::newRow("Escape") << QList<int>{3} << QStringList();
        QTest::newRow("no Escape") << QList<int>() << QStringList{LangString(29)};
    }
    void zerosAfterTheBlock()
    {
        QFETCH(QList<int>, pressedAt);
        QFETCH(QStringList, texts);
        useType(6);
        const int zeros = 20000;
        // A six-byte block, then 20000 zero bytes.
        port->incoming = QByteArray("OO") + bytes({0x6C, 0x21, 0xCB, 0x02, 0x00, 0x00}) + QByteArray(zeros, '\0');
        ScriptedMessages shown;
        KeyScript keys;
        keys.pressedAt = pressedAt;
        QByteArray read;
        QVERIFY(!AntennaReading::ReadChipAtAntenna(link, 6, read));
        QCOMPARE(shown.texts(), texts);
        QVERIFY(!window->visible);
        // More than half of the zeros are still queued, so the reading stopped early and did not
        // consume them all.
        QVERIFY(port->incoming.size() > zeros / 2); // stopped long before the last zero
    }

    void refusedCommandShowsNoWindow()
    {
        useType(1);
        port->incoming = "OC"; // the device refuses the frame: checksum error
        ScriptedMessages shown;
        KeyScript keys;
        QByteArray read;
        QVERIFY(!AntennaReading::ReadChipAtAntenna(link, 1, read));
        // A refused frame gives one message (LangString(30)) and never opens the window, unlike a
        // "C" at the device.
        QCOMPARE(shown.texts(), QStringList{LangString(30)});
        QCOMPARE(window->shows, 0);
    }

    // The wait for the pigeon: one press of Escape goes on waiting, a second
    // one (or the key still held) ends it, without a message.
    void escapeWhileWaiting_data()
    {
        QTest::addColumn<QList<int>>("pressedAt");
        QTest::addColumn<bool>("read");
        // A single press at query 2: the reading goes on, and the chip given at query 7 is read.
        QTest::newRow("once") << QList<int>{2} << true;
        // Presses at queries 2 and 3 count as held; the reading ends before the chip arrives at
        // query 7.
        QTest::newRow("held") << QList<int>{2, 3} << false;
        // Two separate presses, both before query 7, also end the wait; in each ending case
        // window->visible is false afterwards.
        QTest::newRow("twice") << QList<int>{2, 5} << false;
    }
    void escapeWhileWaiting()
    {
        QFETCH(QList<int>, pressedAt);
        QFETCH(bool, read);
        useType(1);
        port->incoming = "OO";
        KeyScript keys;
        keys.pressedAt = pressedAt;
        const QByteArray chip = bytes({0x01, 0x02, 0x03, 0x04, 0x05});
        keys.deliverAt = 7;
        // The chip is put on the port during query 7, with its checksum of 0x4F plus its sum.
        keys.deliver = [&] { port->incoming += chip + char(0x4F + sum8(chip)); };
        ScriptedMessages shown;
        QByteArray result;
        QCOMPARE(AntennaReading::ReadChipAtAntenna(link, 1, result), read);
        QVERIFY(shown.shown.isEmpty());
        QCOMPARE(window->visible, read);
        if (read)
            QCOMPARE(result, chip);
    }

    // ---- the 'G' and 'E' reading of the escape devices ----

    void chipCodeFrames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("Belgium with slash") << 0 << "123456/72" << QByteArray("12345672");
        QTest::newRow("Belgium without slash") << 0 << "12348100" << QByteArray("12348100");
        // Types 4 and 5 send the 'E' command without a licence, so any licence text (even an empty
        // one) is ignored.
        QTest::newRow("Golf States") << 4 << "anything" << QByteArray();
        QTest::newRow("Taiwan") << 5 << "" << QByteArray();
    }
    void chipCodeFrames()
    {
        QFETCH(int, type);
        QFETCH(QString, licence);
        QFETCH(QByteArray, sent);
        useType(type);
        // Aggregate initialisation: port is bound to *port and type is set; attach then makes the
        // device answer each write.
        AntennaScript device{*port, type};
        // The licence the device matches on is exactly what the reading is expected to send, with
        // the slash removed.
        device.licence = sent;
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        QByteArray code;
        QVERIFY(AntennaReading::RequestChipCode(link, type, licence, code));
        // The device sends the chip as upper-case hex inside its frame, and RequestChipCode
        // returns those eight characters.
        QCOMPARE(code, QByteArray("001FA005"));
        // The club number request ('G') goes first and the chip code request ('E') second, each
        // framed with its checksum byte.
        QCOMPARE(port->written, bytes({0x1B, 0x41, 0x47, 0xA3}) + AntennaScript::framed(QByteArray("\x1b" "AE") + sent));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(!window->visible);
        // The window is shown for the wait and hidden again before RequestChipCode returns.
        QCOMPARE(window->shows, 1);
    }

    void invalidLicenceSendsNothing_data()
    {
        QTest::addColumn<QString>("licence");
        // The row names say what each licence breaks; all four must end in the same message.
        QTest::newRow("wrong check digits") << "12345673";
        QTest::newRow("seven characters") << "1234561";
        QTest::newRow("letters") << "12345a/72";
        QTest::newRow("empty") << "";
    }
    void invalidLicenceSendsNothing()
    {
        QFETCH(QString, licence);
        useType(0);
        ScriptedMessages shown;
        QByteArray code;
        // The licence is checked before the port is touched: nothing is written, no port name is
        // opened, and no window is shown.
        QVERIFY(!AntennaReading::RequestChipCode(link, 0, licence, code));
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Licence not correct")});
        QVERIFY(port->written.isEmpty());
        QVERIFY(port->openedNames.isEmpty());
        QCOMPARE(window->shows, 0);
    }

    void chipCodeWithWrongChecksum()
    {
        useType(5);
        AntennaScript device{*port, 5};
        device.pigeons = {AntennaScript::chip("001fa005")};
        // badChecksum adds 1 to the checksum of the code reply; the test expects one message
        // (LangString(37)) and an empty code.
        device.badChecksum = true;
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        QByteArray code;
        QVERIFY(!AntennaReading::RequestChipCode(link, 5, QString(), code));
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
        QVERIFY(code.isEmpty());
        QVERIFY(!window->visible);
    }

    // ---- ReadRing ----

    void readModeFillsTheEditedRing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("international");
        QTest::newRow("type 1, national") << 1 << false;
        QTest::newRow("type 2, national") << 2 << false;
        QTest::newRow("type 3, international") << 3 << true;
        QTest::newRow("type 4, national") << 4 << false;
        // Type 5 reads into the international list it shows.
        QTest::newRow("type 5, international") << 5 << true;
        QTest::newRow("type 6, international") << 6 << true;
    }
    void readModeFillsTheEditedRing()
    {
        QFETCH(int, type);
        QFETCH(bool, international);
        useType(type);
        const int fancier = addFancier(QStringLiteral("PEETERS"));
        Cursor *rings = international ? D1->TRingenInt : D1->TRingen;
        addRing(rings, QStringLiteral("BE-98-1234567"), QStringLiteral("11111111"));
        addRing(rings, QStringLiteral("BE-98-7654321"));
        AntennaScript device{*port, type};
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        // The second ring, which has no chip, is put in edit mode; ReadRing has to write into that
        // record and not into the first ring.
        QVERIFY(rings->locate(QStringLiteral("DBRing"), QStringLiteral("BE-98-7654321")));
        QVERIFY(rings->edit());
        QVERIFY(AntennaReading::ReadRing(link, Mode::Read));
        // The value sits in the edited record, and it is only stored once the test posts it.
        QCOMPARE(rings->text(QStringLiteral("ELRing")), QStringLiteral("001FA005"));
        QVERIFY(rings->post());
        // The first ring keeps its chip 11111111; only the edited ring gets 001FA005.
        QCOMPARE(storedRings(fancier, international, QStringLiteral("ELRing")),
                 (QStringList{QStringLiteral("11111111"), QStringLiteral("001FA005")}));
        QVERIFY(shown.shown.isEmpty());
        QVERIFY(!window->visible);
    }

    // A chip another ring of the fancier has: the run stops, the pair being
    // read keeps its chip, and on types 1 and 2 the list shows the ring that
    // has it.
    void chipAlreadyInTheList_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<bool>("listMoves");
        QTest::newRow("type 1, editing") << 1 << false << true;
        QTest::newRow("type 1, adding") << 1 << true << true;
        QTest::newRow("type 2, adding") << 2 << true << true;
        QTest::newRow("type 4, editing") << 4 << false << false;
        QTest::newRow("type 6, adding") << 6 << true << false;
    }
    void chipAlreadyInTheList()
    {
        QFETCH(int, type);
        QFETCH(bool, inserting);
        QFETCH(bool, listMoves);
        useType(type);
        const bool international = type == 6;
        const int fancier = addFancier(QStringLiteral("PEETERS"));
        Cursor *rings = international ? D1->TRingenInt : D1->TRingen;
        // The first ring already holds the chip the device will send.
        addRing(rings, QStringLiteral("BE-98-1111111"), QStringLiteral("001FA005"));
        addRing(rings, QStringLiteral("BE-98-2222222"), QStringLiteral("22222222"));
        addRing(rings, QStringLiteral("BE-98-3333333"), QStringLiteral("33333333"));
        QVERIFY(rings->locate(QStringLiteral("DBRing"), QStringLiteral("BE-98-3333333")));
        // inserting tests a new record that is still being added, the other rows an existing ring
        // being edited.
        QVERIFY(inserting ? rings->append() : rings->edit());
        AntennaScript device{*port, type};
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        QVERIFY(!AntennaReading::ReadRing(link, Mode::Read));
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring already exist!")});
        QVERIFY(!window->visible);
        if (rings->isEditing())
            rings->cancel(); // as the run does
        // Once the test cancels, nothing stored has changed: the chip is still on the first ring
        // alone, and the third ring keeps its own.
        QCOMPARE(storedRings(fancier, international, QStringLiteral("ELRing")),
                 (QStringList{QStringLiteral("001FA005"), QStringLiteral("22222222"), QStringLiteral("33333333")}));
        if (listMoves)
            QCOMPARE(rings->text(QStringLiteral("DBRing")), QStringLiteral("BE-98-1111111"));
    }

    // The rings of other fanciers do not count.
    void chipOfAnotherFancierIsTaken()
    {
        useType(1);
        addFancier(QStringLiteral("JANSSENS"));
        // The chip belongs to a ring of JANSSENS, who is a different fancier.
        addRing(D1->TRingen, QStringLiteral("BE-98-1111111"), QStringLiteral("001FA005"));
        const int fancier = addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-2222222"));
        AntennaScript device{*port, 1};
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        // The cursor is on the ring just added for PEETERS; the chip of JANSSENS's ring does not
        // block the reading.
        QVERIFY(D1->TRingen->edit());
        QVERIFY(AntennaReading::ReadRing(link, Mode::Read));
        QVERIFY(D1->TRingen->post());
        QCOMPARE(storedRings(fancier, false, QStringLiteral("ELRing")), QStringList{QStringLiteral("001FA005")});
    }

    void findMode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("left");
        const QStringList all{QStringLiteral("BE-98-1111111"), QStringLiteral("BE-98-2222222")};
        // Yes deletes the ring that holds the chip, and ReadRing returns true so the run goes on.
        QTest::newRow("Yes deletes") << 1 << int(Answer::Yes) << true << QStringList{QStringLiteral("BE-98-1111111")};
        QTest::newRow("No keeps") << 1 << int(Answer::No) << true << all;
        // Cancel keeps every ring and makes ReadRing return false, which ends the run.
        QTest::newRow("Cancel stops") << 2 << int(Answer::Cancel) << false << all;
        QTest::newRow("Yes on the international list") << 3 << int(Answer::Yes) << true
                                                        << QStringList{QStringLiteral("BE-98-1111111")};
    }
    // A ring known only by its chip is named by the chip in the question.
    void findModeNamesAChipOnlyRing()
    {
        useType(1);
        addFancier(QStringLiteral("PEETERS"));
        // The ring has an empty DBRing and only a chip.
        addRing(D1->TRingen, QString(), QStringLiteral("001FA005"));
        AntennaScript device{*port, 1};
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        shown.answer(Answer::No);
        KeyScript keys;
        // Only the wording of the question is checked here, so the result of ReadRing is ignored.
        AntennaReading::ReadRing(link, Mode::Find);
        QCOMPARE(shown.texts().value(0), QStringLiteral("Delete ring 001FA005"));
    }

    void findMode()
    {
        QFETCH(int, type);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, left);
        useType(type);
        const bool international = type == 3;
        Cursor *rings = international ? D1->TRingenInt : D1->TRingen;
        const int fancier = addFancier(QStringLiteral("PEETERS"));
        addRing(rings, QStringLiteral("BE-98-1111111"), QStringLiteral("11111111"));
        addRing(rings, QStringLiteral("BE-98-2222222"), QStringLiteral("001FA005"));
        AntennaScript device{*port, type};
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        shown.answer(Answer(answer));
        KeyScript keys;
        QCOMPARE(AntennaReading::ReadRing(link, Mode::Find), goesOn);
        // The device's chip matches one ring, so exactly one question is asked and no other
        // message is shown.
        QCOMPARE(shown.shown.size(), 1);
        QCOMPARE(shown.shown.first().text, QStringLiteral("Delete ring BE-98-2222222"));
        QCOMPARE(shown.shown.first().caption, QString());
        QCOMPARE(shown.shown.first().buttons, Buttons::YesNoCancel);
        // No is the default button, so a deletion needs an explicit Yes.
        QCOMPARE(shown.shown.first().defaultButton, std::optional<Answer>(Answer::No));
        QCOMPARE(storedRings(fancier, international), left);
        // The cursor's list and the stored rings must agree right after the answer, with no
        // reload.
        QCOMPARE(shownRings(rings), left); // the list shows it at once
        QVERIFY(!window->visible);
    }

    void findModeRingNotFound()
    {
        useType(1);
        const int fancier = addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1111111"), QStringLiteral("11111111"));
        AntennaScript device{*port, 1};
        device.pigeons = {AntennaScript::chip("001fa005")};
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        // A chip that matches no ring only gives a message: ReadRing returns true, so a find run
        // goes on.
        QVERIFY(AntennaReading::ReadRing(link, Mode::Find));
        QCOMPARE(shown.texts(), QStringList{QStringLiteral("Ring not found")});
        QCOMPARE(storedRings(fancier), QStringList{QStringLiteral("BE-98-1111111")});
        // A failed search must not leave the cursor in edit mode.
        QVERIFY(!D1->TRingen->isEditing());
    }

    // The escape devices pad a short code with zero bytes: the code is the
    // characters before them.
    void paddedChipCode()
    {
        useType(4);
        addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1111111"));
        // A three-character code padded to eight with zero bytes, raw and not hex-encoded like
        // AntennaScript's replies.
        QByteArray frame = bytes({0x1B, 0x42, 0x00}) + QByteArray("ABC") + QByteArray(5, '\0');
        // A custom responder replaces AntennaScript here, because AntennaScript always sends eight
        // hex characters.
        port->onWrite = [&](ScriptedPort &p, const QByteArray &) {
            if (p.written.endsWith(AntennaScript::clubNumberFrame()))
                p.incoming += AntennaScript::framed(bytes({0x1B, 0x42, 0x00}) + "0123");
            else if (p.written.endsWith(AntennaScript::framed(QByteArray("\x1b" "AE"))))
                p.incoming += AntennaScript::framed(frame);
        };
        ScriptedMessages shown;
        KeyScript keys;
        QVERIFY(D1->TRingen->edit());
        QVERIFY(AntennaReading::ReadRing(link, Mode::Read));
        // The trailing zero bytes are dropped and leave "ABC".
        QCOMPARE(D1->TRingen->text(QStringLiteral("ELRing")), QStringLiteral("ABC"));
        D1->TRingen->cancel();
    }

    // No code at all (zero bytes or zeros) would match every ring without a
    // chip: the reading has failed, and the ring is left as it was.
    void emptyChipCodeIsAFailedReading_data()
    {
        QTest::addColumn<QByteArray>("code");
        // Eight zero bytes and eight '0' characters both count as no code.
        QTest::newRow("zero bytes") << QByteArray(8, '\0');
        QTest::newRow("zeros") << QByteArray("00000000");
    }
    void emptyChipCodeIsAFailedReading()
    {
        QFETCH(QByteArray, code);
        useType(5);
        addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingenInt, QStringLiteral("BE-98-1111111"));
        addRing(D1->TRingenInt, QStringLiteral("BE-98-2222222"));
        port->onWrite = [&](ScriptedPort &p, const QByteArray &) {
            if (p.written.endsWith(AntennaScript::clubNumberFrame()))
                p.incoming += AntennaScript::framed(bytes({0x1B, 0x42, 0x00}) + "0123");
            else if (p.written.endsWith(AntennaScript::framed(QByteArray("\x1b" "AE"))))
                p.incoming += AntennaScript::framed(bytes({0x1B, 0x42, 0x00}) + code);
        };
        ScriptedMessages shown;
        KeyScript keys;
        // The first international ring, which has no chip, is edited; a "match" on an empty code
        // would fit it.
        D1->TRingenInt->first();
        QVERIFY(D1->TRingenInt->edit());
        QVERIFY(!AntennaReading::ReadRing(link, Mode::Read));
        // The test expects one message (LangString(1304)), and the edited ring's ELRing stays
        // empty.
        QCOMPARE(shown.texts(), QStringList{LangString(1304)});
        QCOMPARE(D1->TRingenInt->text(QStringLiteral("ELRing")), QString());
        D1->TRingenInt->cancel();
    }

    // A failed reading leaves the ring as it was and says why once.
    void deviceErrorLeavesTheRing()
    {
        useType(1);
        const int fancier = addFancier(QStringLiteral("PEETERS"));
        addRing(D1->TRingen, QStringLiteral("BE-98-1111111"), QStringLiteral("11111111"));
        AntennaScript device{*port, 1};
        device.pigeons = {AntennaScript::chip("001fa005")};
        // On type 1 badChecksum adds 0x50 instead of 0x4F to the chip reply's checksum.
        device.badChecksum = true;
        device.attach();
        ScriptedMessages shown;
        KeyScript keys;
        QVERIFY(D1->TRingen->edit());
        QVERIFY(!AntennaReading::ReadRing(link, Mode::Read));
        QCOMPARE(shown.texts(), QStringList{LangString(37)});
        // The edited record keeps its old chip while it is still in edit mode, not only after the
        // cancel.
        QCOMPARE(D1->TRingen->text(QStringLiteral("ELRing")), QStringLiteral("11111111"));
        QVERIFY(!window->visible);
        D1->TRingen->cancel();
        // After the cancel the stored ring still holds its old chip.
        QCOMPARE(storedRings(fancier, false, QStringLiteral("ELRing")), QStringList{QStringLiteral("11111111")});
    }
};

// QTEST_MAIN builds the application object that the test slots and event processing need.
QTEST_MAIN(TestAntennaReading)
#include "tst_antenna_reading.moc"
