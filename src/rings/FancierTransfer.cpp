/*
 * Helpers that the fancier upload and download share. They pick one of D1's four ring cursors by
 * software type, convert chip codes between text and bytes, build busy texts, and make the ring
 * list trailer. The trailer comes from a seed held in one function-local static, so seedTrailer
 * and nextTrailer work on the same generator for the whole run.
 */
#include "rings/FancierTransfer.h"

#include "base/Strings.h"
#include "data/Data1.h"
#include "data/SoftwareType.h"

#include <QRandomGenerator>
#include <optional>

namespace FancierTransfer {

bool ringByRing(int softwareType) { return SoftwareType::usesEscapeDialogue(softwareType); }

Cursor &rings(int softwareType)
{
    return SoftwareType::usesInternationalRings(softwareType) ? *D1->TRingenInt : *D1->TRingen;
}

Cursor &secondRings(int softwareType)
{
    return SoftwareType::usesInternationalRings(softwareType) ? *D1->TRingenInt2 : *D1->TRingen2;
}

namespace {
int digitCount(QChar c)
{
    const int code = c.unicode();
    return code >= '0' && code <= '9' ? code - '0' : code - 55;
}

std::optional<uint32_t> &trailerSeed()
{
    static std::optional<uint32_t> seed;
    return seed;
}
} // namespace

QByteArray chipBytes(const QString &elRing)
{
    QByteArray bytes;
    for (int pair = 0; pair < 4; ++pair)
        bytes.append(char((16 * digitCount(elRing.at(2 * pair)) + digitCount(elRing.at(2 * pair + 1))) & 0xFF));
    return bytes;
}

// toHex gives lower case, so the text is turned to upper case. For valid hexadecimal input this
// undoes chipBytes.
QString chipText(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()).toUpper(); }

QString busyText(const QString &step, const Cursor &fancier)
{
    const QString name = fancier.text(QStringLiteral("Naam")).trimmed();
    const QString licence = fancier.text(QStringLiteral("Licentie")).trimmed();
    // With only one of name and licence filled, that one is shown alone. With neither, the step
    // alone is returned.
    const QString who = name.isEmpty() ? licence : licence.isEmpty() ? name : name + QStringLiteral(" - ") + licence;
    return who.isEmpty() ? step : step + QLatin1Char('\n') + who;
}

QString ringStep(int sequenceNumber, const QString &dbRing, int tail)
{
    return LangString(144) + QString::number(sequenceNumber) + QStringLiteral(" : ") + dbRing + LangString(tail);
}

void seedTrailer(uint32_t seed) { trailerSeed() = seed; }

QByteArray nextTrailer()
{
    std::optional<uint32_t> &seed = trailerSeed();
    if (!seed)
        seed = QRandomGenerator::system()->generate();
    *seed = *seed * 22695477u + 1u;
    const int value = int((*seed >> 16) & 0x7FFF);
    return QByteArray{1, char(value >> 8)} + char(value & 0xFF) + '\0';
}

} // namespace FancierTransfer
