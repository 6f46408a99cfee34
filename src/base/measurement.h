#pragma once
// What an instrument exchange produces, shared with the windows that use it: the four measured beams,
// the instrument's identity and its ten calibration values.
#include <QString>
#include <QStringList>

#include <array>

// One measured beam: the instrument's four-digit intensity reading (-1 when not measured) and the
// vertical and horizontal verdict characters.
struct RisultatoFascio {
    qint32 Lux = -1;
    QString EsitoVert;
    QString EsitoOriz;
};

// Beam order in RisultatiFasci.
enum Fascio { AnabSx = 0, AbbSx = 1, AnabDx = 2, AbbDx = 3 };

struct Misura {
    std::array<RisultatoFascio, 4> RisultatiFasci;
    // 0 model, 1 make, 2 homologation number, 3 serial number, 4 revision expiry (dd/mm/yyyy), 5 operator.
    QStringList DatiStrumento;
    // 0 MaxManopola, 1 MinManopola, 2..9 S1..S8.
    QStringList DatiCalibrazione;
    // The headlamp mounting height of the current test, stored by the vehicle-data screen's confirm;
    // it keeps its value until the next confirm.
    float gAltezzaAnab = 0;
};

Misura& misura();
void ReimpostaMisura();
