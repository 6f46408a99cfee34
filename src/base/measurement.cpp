/*
 * Keeps the single shared Misura; ReimpostaMisura restores every field's default.
 */
#include "base/measurement.h"

namespace {
Misura g_misura;
}

Misura& misura() {
    return g_misura;
}

void ReimpostaMisura() {
    g_misura = Misura();
}
