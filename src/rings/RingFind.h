#pragma once
// The ring search of the fancier screen: pigeons are read at the antenna one
// after the other; the fancier's ring carrying a chip read is offered for
// deletion (Yes deletes it, No goes on, Cancel ends the search), a chip no
// ring of his carries gives "Ring not found". A failed reading ends it.
class SerialLink;

void findRings(SerialLink &link);
