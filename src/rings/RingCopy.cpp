#include "rings/RingCopy.h"

#include "base/Messages.h"
#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"

#include <QVector>

namespace {
constexpr int CopyToHimself = 1301;

struct RingValues {
    QVariant dbRing, elRing, geslacht, color;
};
} // namespace

bool copyRings(Cursor &source, Cursor &target, int toSpelerId)
{
    const bool withColor = source.hasField(QStringLiteral("Color")) && target.hasField(QStringLiteral("Color"));
    const bool wasOpen = target.isOpen();
    bool copied = false;
    try {
        // A ring its rule refuses stays with the user; walking the list
        // would only ask the rule again and again.
        if (source.isEditing() && !source.post())
            return false;
        // A list that failed to read would copy only part of the rings.
        if (source.readFailed())
            source.refresh();
        // Read the list before writing, so that copies to the fancier himself
        // are not walked again.
        QVector<RingValues> rings;
        FrozenControls frozen(source); // the list as shown, not read again ring by ring
        for (source.first(); !source.eof(); source.next())
            rings.append({source.value(QStringLiteral("DBRing")), source.value(QStringLiteral("ELRing")),
                          source.value(QStringLiteral("Geslacht")),
                          withColor ? source.value(QStringLiteral("Color")) : QVariant()});
        if (!wasOpen)
            target.open();
        Transaction transaction(target.database());
        copied = true;
        for (const RingValues &r : rings) {
            if (!target.append()) {
                copied = false;
                break;
            }
            target.setValue(QStringLiteral("SpelerID"), toSpelerId);
            target.setValue(QStringLiteral("DBRing"), r.dbRing);
            target.setValue(QStringLiteral("ELRing"), r.elRing);
            target.setValue(QStringLiteral("Geslacht"), r.geslacht);
            if (withColor)
                target.setValue(QStringLiteral("Color"), r.color);
            if (!target.post()) {
                copied = false;
                break;
            }
        }
        if (copied)
            transaction.commit();
    } catch (const StoreError &e) {
        copied = false;
        messages().showError(e.text());
    } catch (const SilentAbort &) {
        copied = false;
    }
    if (target.isEditing())
        target.cancel();
    if (!wasOpen && target.isOpen())
        target.close();
    // The fancier shown may have received the copies: show them.
    try {
        source.refresh();
        source.last();
        if (!source.isEmpty())
            source.next();
    } catch (const StoreError &e) {
        messages().showError(e.text());
    }
    return copied;
}

bool copyRingsToFancier(int toSpelerId)
{
    if (toSpelerId == D1->TSpeler->id()) {
        messages().showMessage(LangString(CopyToHimself));
        return false;
    }
    try {
        if (D1->TSpeler->isEditing() && !D1->TSpeler->post())
            return false; // a rule refused the fancier and said why
    } catch (const StoreError &e) {
        messages().showError(e.text());
        return false;
    }
    if (SoftwareType::usesInternationalRings(D1->softwareType()))
        return copyRings(*D1->TRingenInt, *D1->TRingenInt2, toSpelerId);
    return copyRings(*D1->TRingen, *D1->TRingen2, toSpelerId);
}
