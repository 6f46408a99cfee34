#pragma once
// The print tables: the text cells the printed test report is drawn from. The instrument window resets
// them and stamps the start of the exchange (modes 0 and 1); the outcome screen's print button completes
// them just before printing (modes 2 and 3).
#include <QString>

#include <array>
#include <optional>

// The five vehicle values of the report: make, model, plate, chassis, year of first registration.
using DatiVeicoloStampa = std::array<QString, 5>;

struct TabelleStampa {
    // 0 beam type, 5/6 dipped right/left intensity, 11/12 main right/left intensity, 13 start date,
    // 14 start time, 15 print time, 16 operator; 1-4 and 7-10 stay empty.
    std::array<QString, 17> StpGenerale;
    std::array<QString, 5> StpOfficina;
    std::array<QString, 5> StpTitoli;
    std::array<QString, 5> StpStrumentoEtic;
    std::array<QString, 5> StpStrumento;
    std::array<QString, 5> StpVeicoloEtic;
    std::array<QString, 5> StpVeicolo;
    std::array<QString, 10> StpVoci;

    // The vehicle values of the test being reported, taken by CatturaDatiVeicolo when its results were
    // computed; cleared by mode 0, when a new exchange starts.
    std::optional<DatiVeicoloStampa> DatiVeicolo;
    // The vehicle the operator confirmed on the vehicle-data screen for the next measurement, until its
    // results are computed. Mode 0 keeps it: the instrument window runs it as it loads, after the confirm.
    std::optional<DatiVeicoloStampa> VeicoloConfermato;
};

TabelleStampa& tabelleStampa();
void ReimpostaTabelleStampa();

// 0: every cell := "-". 1: start date "dd-mm-yyyy" and time "hh:mm:ss" (the locale's time separator).
// 2: beam type and the four intensities of the results record. 3: print time, workshop, instrument and
// vehicle data, titles, captions, operator. Any other mode changes nothing.
void PreparaStampa(int modo);

// The vehicle-data screen's confirm hands over the vehicle it showed: the report names the car that was
// measured, even when the acceptance file is rewritten before the results are computed, or when the
// screen showed empty rows while VEICOLO still holds the car of an earlier manual test.
void ConfermaVeicolo(const DatiVeicoloStampa& dati);

// Keeps the vehicle values of the test whose results are being computed, so that the report shows them
// even after a local-mode test has deleted its acceptance file: the vehicle confirmed on the
// vehicle-data screen, used once (a later computation never reuses that car); without one, the files as
// LeggiDatiVeicolo reads them. The results computation calls it before it deletes anything.
void CatturaDatiVeicolo();

// The vehicle values of the files: section DatiLibrettoVeicolo of the acceptance file `gFileAcc`
// (Fabbrica, Tipo, Targa, Telaio, AnnoPrimaImm) for a test that started from one, otherwise section
// VEICOLO of the settings file (Marca, Modello, Targa, Telaio, AnnoImm).
DatiVeicoloStampa LeggiDatiVeicolo();

// The user locale's time separator (":" where the locale's time format does not show one).
QString SeparatoreOra();
