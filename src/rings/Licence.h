#pragma once
// The fancier's licence number: six digits and two check digits (the
// six-digit number modulo 97), optionally with "/" before the check digits.
#include <QString>

// Whether the licence may be sent to a device. A caller reports a failed
// check with string 142 "Licence not correct". Letters where digits belong
// fail the check like any other wrong licence.
bool licenceCheck(const QString &licence);

// Whether no other fancier, in any club, has this licence (exact text
// comparison); the fancier's own record (fancierId) does not count.
// Walks D1's TSpeler2.
bool duplicateLicenceTest(const QString &licence, int fancierId);
