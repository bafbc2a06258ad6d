/*
 * Resets the part by assigning a default-constructed one.
 */
#include "run/CRCom.h"

// Nulls rcSprite without deleting the sprite, which the manager owns.
void CRCom::init() {
    *this = CRCom();
}
