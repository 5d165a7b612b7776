#include "rings/RingFind.h"

#include "base/Messages.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "rings/AntennaReading.h"

void findRings(SerialLink &link)
{
    Cursor &rings = SoftwareType::usesInternationalRings(D1->softwareType()) ? *D1->TRingenInt : *D1->TRingen;
    try {
        // A ring being edited may be the one deleted: it is saved first, and
        // a fancier never saved with it, since the ring needs his ID. Edits of
        // a saved fancier stay pending for the screen's OK or Cancel.
        if (D1->TSpeler->state() == Cursor::State::Insert && !D1->TSpeler->post())
            return;
        if (rings.isEditing() && !rings.post())
            return;
    } catch (const StoreError &e) {
        messages().showError(e.text());
        return;
    } catch (const SilentAbort &) {
        return;
    }
    while (AntennaReading::ReadRing(link, AntennaReading::Mode::Find)) {
    }
}
