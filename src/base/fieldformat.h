#pragma once
// How a data window shows a stored date or time.
#include <QString>
#include <QVariant>

// formato 0: "ddmmyyyy" (exactly 8 characters) becomes "dd/mm/yyyy"; formato 1: "hhmmss" (exactly 6)
// becomes "hh.mm.ss". Any other text or format comes back unchanged.
QString FormattaDataOra(const QVariant& valore, short formato);
