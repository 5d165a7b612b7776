#include "rings/RingFind.h"

#include "base/Messages.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"
#include "rings/AntennaReading.h"

void findRings(SerialLink &link)
{
    Cursor &rings = SoftwareType::usesInternationalRings(D1->softwareType()) ? *D1->TRingenInt : *D1->TRingen;
    try {
        // Pending edits are saved first: a ring being edited may be the one deleted.
        if (D1->TSpeler->isEditing() && !D1->TSpeler->post())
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
