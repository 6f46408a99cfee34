#pragma once
// What an instrument exchange produces, shared with the windows that use it: the four measured beams,
// the instrument's identity and its ten calibration values.
#include <QString>
#include <QStringList>

#include <array>

// Where the ten calibration values are kept in the settings file: section CALIBRAZIONE_COM, one key per
// element of DatiCalibrazione, in that order.
inline constexpr const char* kCalibrationSection = "CALIBRAZIONE_COM";
inline constexpr std::array<const char*, 10> kCalibrationKeys = {
    "MaxManopola", "MinManopola", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};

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
    // The ten values under kCalibrationKeys, in that order.
    QStringList DatiCalibrazione;
    // The headlamp mounting height of the current test, stored by the vehicle-data screen's confirm;
    // it keeps its value until the next confirm.
    float gAltezzaAnab = 0;
};

Misura& misura();
void ReimpostaMisura();
