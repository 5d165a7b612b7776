#include "rings/ReadingRun.h"

#include "base/Messages.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "rings/AntennaReading.h"

using AntennaReading::Mode;

namespace {
Cursor &ringCursor()
{
    return SoftwareType::usesInternationalRings(D1->softwareType()) ? *D1->TRingenInt : *D1->TRingen;
}

// A reading that failed leaves the ring as it was.
bool readInto(SerialLink &link, Cursor &rings)
{
    if (AntennaReading::ReadRing(link, Mode::Read))
        return true;
    if (rings.isEditing())
        rings.cancel();
    return false;
}
} // namespace

void ReadingRun::repaintScreen() const
{
    if (repaint)
        repaint();
}

void ReadingRun::run()
{
    try {
        // A refused post has shown its reason and keeps the user's changes.
        if (D1->TSpeler->state() == Cursor::State::Insert && !D1->TSpeler->post())
            return;
        Cursor &rings = ringCursor();
        if (rings.isEditing() && !rings.post())
            return;
        if (!SoftwareType::usesInternationalRings(D1->softwareType()) && askDBRing) {
            askPass();
            return;
        }
        if (fillPass())
            appendPass();
    } catch (const StoreError &e) {
        messages().showError(e.text());
    } catch (const SilentAbort &) {
    }
}

// From the ring the list stands on to the last one; chips already there are
// overwritten. True when every ring was filled.
bool ReadingRun::fillPass()
{
    Cursor &rings = ringCursor();
    if (rings.currentRow() < 0)
        return true; // no rings yet
    for (;;) {
        if (!rings.edit() || !readInto(link, rings) || !rings.post())
            return false;
        repaintScreen();
        if (rings.currentRow() + 1 >= rings.recordCount())
            return true;
        rings.next();
    }
}

// New rings, each starting from the ring number before it, until a reading fails.
bool ReadingRun::appendPass()
{
    Cursor &rings = ringCursor();
    for (;;) {
        if (!rings.append() || !readInto(link, rings) || !rings.post())
            return false;
        repaintScreen();
    }
}

// Each chip goes to the federation ring the user chooses; Cancel discards it.
void ReadingRun::askPass()
{
    Cursor &rings = *D1->TRingen;
    for (;;) {
        QString code;
        if (!AntennaReading::ReadRingCode(link, code))
            return;
        if (!chooseRing || !chooseRing())
            continue;
        if (!rings.edit())
            return;
        rings.setValue(QStringLiteral("ELRing"), code);
        if (!rings.post())
            return; // the rule said why; the ring stays with the user
        repaintScreen();
    }
}
