#pragma once
// The results record of a completed measurement (gCampiFar, resultsRecord.h) built from the four beams,
// the settings and the judgement limits, and the results file written from it for the inspection
// network: "[TestaLuci]" and the thirty rows, Windows-1252, CR LF after every line, in the acceptance
// folder under the acceptance file's base name with ".far".
#include <QDateTime>
#include <QString>

#include <array>

// Row indices of the record, in file order.
enum RigaFar : int {
    farMarca = 0,
    farTipo,
    farNumOmologa,
    farNumSerie,
    farNumVersioneSoftware,
    farDataScadenza,
    farAltezzaAnab,
    farTipoAnab,
    farVertAnabDx,
    farVertAnabSx,
    farVertAbbDx,
    farVertAbbSx,
    farOrizzAnabDx,
    farOrizzAnabSx,
    farOrizzAbbDx,
    farOrizzAbbSx,
    farIllumLuxAnabDx,
    farIllumLuxAnabSx,
    farIllumLuxAbbDx,
    farIllumLuxAbbSx,
    farEsitoIllumLuxAnabDx,
    farEsitoIllumLuxAnabSx,
    farEsitoIllumLuxAbbDx,
    farEsitoIllumLuxAbbSx,
    farEsito,
    farCodErrore,
    farDataMisura,
    farInizioMisura,
    farFineMisura,
    farOperatore,
    kRigheFar
};

// The thirty keys, in file order.
extern const std::array<const char*, kRigheFar> kChiaviFar;

// gCampiFar holds rows 0 to 29 with their keys and empty values.
void InitCampiFar();

// An aiming verdict character judged: "R" for exactly "O" or "#", otherwise (also empty) "I".
QString EsitoMira(const QString& carattere);
// An intensity (reading × 100) against its limits: "R" only strictly between them.
QString EsitoIntensita(qint32 intensita, qint32 minimo, qint32 massimo);
// The revision expiry as stored (dd/mm/yyyy) rewritten "ddmmyyyy" by character positions: 1-2, 4-5 and
// the last four.
QString DataScadenzaFar(const QString& scadenza);
// "#" and the height as the user's locale writes a number: plain digits when whole, the locale's
// decimal separator otherwise.
QString AltezzaFar(double altezza);
// The start time of the print tables ("hh:mm:ss" with the locale's separator) as "hhmmss".
QString OraFar(const QString& ora);

// Builds the whole record: the limits and Simmetrico are reloaded from the settings file first, then
// the identity and operator from the settings, the beam verdicts and intensities from RisultatiFasci,
// the height `altezza`, the start time `inizio` ("hh:mm:ss", locale separator) and, from `adesso`, the
// date and the end time.
void CompilaCampiFar(double altezza, const QString& inizio, const QDateTime& adesso);

// The results file of the acceptance file `fileAcc`: gCartellaAcc, its base name, ".far".
QString PercorsoFileFar(const QString& fileAcc);
// The bytes of the results file for the current record.
QByteArray ContenutoFileFar();
// Writes the results file of `fileAcc` atomically (a temporary file in the same folder, flushed,
// synced, renamed), replacing an existing entry of that name, a link included (never its target).
// False, with the cause in `errore`, when it failed; the folder then holds no partial file.
bool ScriviFileFar(const QString& fileAcc, QString* errore = nullptr);

// What became of the files of one completed test.
struct EsitoFileFar {
    QString fileFar;         // the results file ("" when the test had no acceptance file)
    bool scritto = false;    // the results file was written completely
    QString erroreScrittura; // why it was not
    bool accEliminato = false;
    QString erroreEliminazione; // why the acceptance file (local mode) could not be deleted
};

// The results file of the current acceptance file gFileAcc, when there is one; then, in local mode
// during a measurement, the acceptance file is deleted, and only once the results file is complete:
// when writing failed it stays where it is. An acceptance file that cannot be looked up is reported as
// not deleted, with the cause.
EsitoFileFar SalvaEsitoFar();

// The operator's messages for what SalvaEsitoFar could not do (empty when everything went well): the
// file and the cause.
QString MessaggioEsitoFar(const EsitoFileFar& esito);
