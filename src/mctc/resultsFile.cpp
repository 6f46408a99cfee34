/*
 * Builds and writes the results (.far) file for the current acceptance file. InitCampiFar gives
 * the shared results record one key per row of kChiaviFar, with every value empty. CompilaCampiFar
 * rereads the settings and fills the rows from the ini file, the limits and the beam results of
 * the measurement, then derives the overall verdict. ContenutoFileFar turns the rows into one
 * [TestaLuci] section of CRLF lines passed through AdAnsi. SalvaEsitoFar writes that file
 * atomically and, while measuring with gModalita set, deletes the acceptance file only after a
 * successful write; MessaggioEsitoFar turns the outcome into a message.
 */
#include "mctc/resultsFile.h"

#include "base/ansi.h"
#include "base/files.h"
#include "base/ini.h"
#include "base/limits.h"
#include "base/measurement.h"
#include "base/resultsRecord.h"
#include "base/state.h"
#include "base/utils.h"

#include <QLocale>

// The far* row constants index this array through Imposta, so its order sets both the key each
// value is written under and the line order of the file.
const std::array<const char*, kRigheFar> kChiaviFar = {
    "Marca",
    "Tipo",
    "NumOmologa",
    "NumSerie",
    "NumVersioneSoftware",
    "DataScadenza",
    "AltezzaAnab",
    "TipoAnab",
    "VertAnabDx",
    "VertAnabSx",
    "VertAbbDx",
    "VertAbbSx",
    "OrizzAnabDx",
    "OrizzAnabSx",
    "OrizzAbbDx",
    "OrizzAbbSx",
    "IllumLuxAnabDx",
    "IllumLuxAnabSx",
    "IllumLuxAbbDx",
    "IllumLuxAbbSx",
    "EsitoIllumLuxAnabDx",
    "EsitoIllumLuxAnabSx",
    "EsitoIllumLuxAbbDx",
    "EsitoIllumLuxAbbSx",
    "Esito",
    "CodErrore",
    "DataMisura",
    "InizioMisura",
    "FineMisura",
    "Operatore",
};

namespace {

QString Leggi(const QString& sezione, const QString& chiave) {
    QString valore;
    // Reads the ini file named by the shared state on every call, so a key changed since the last
    // call is seen.
    LeggiIni(stato().FileIni, sezione, chiave, valore);
    return valore;
}

void Imposta(int riga, const QString& valore) {
    recordEsito().gCampiFar[riga].Valore = valore;
}

} // namespace

void InitCampiFar() {
    QVector<CampoFar>& campi = recordEsito().gCampiFar;
    // The record is only grown, never shrunk; each of the first kRigheFar rows gets its key reset
    // and its value emptied, so no value from an earlier measurement carries over.
    if (campi.size() < kRigheFar)
        campi.resize(kRigheFar);
    for (int i = 0; i < kRigheFar; ++i) {
        campi[i].Chiave = QLatin1String(kChiaviFar[i]);
        campi[i].Valore.clear();
    }
}

QString EsitoMira(const QString& carattere) {
    // 'O' and '#' count as a regular aim ("R"); every other character, the empty text included, is
    // irregular ("I").
    return carattere == QLatin1String("O") || carattere == QLatin1String("#") ? QStringLiteral("R")
                                                                              : QStringLiteral("I");
}

QString EsitoIntensita(qint32 intensita, qint32 minimo, qint32 massimo) {
    // Both limits are exclusive: with minimum 500 and maximum 5000, the values 500 and 5000 give
    // "I", and 501 to 4999 give "R".
    return intensita >= massimo || intensita <= minimo ? QStringLiteral("I") : QStringLiteral("R");
}

QString DataScadenzaFar(const QString& scadenza) {
    // Drops the separators of a dd?mm?yyyy text, turning "dd/mm/yyyy" into "ddmmyyyy"; any other
    // layout yields whatever those positions hold.
    return scadenza.mid(0, 2) + scadenza.mid(3, 2) + scadenza.right(4);
}

QString AltezzaFar(double altezza) {
    QLocale locale;
    // Group separators are left out so a large height never gains one; the decimal mark still
    // follows the user locale, e.g. "#12,5" under Italian.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven significant digits: what a single-precision height holds, without its binary tail.
    return QStringLiteral("#") + locale.toString(altezza, 'g', 7);
}

QString OraFar(const QString& ora) {
    // Keeps every digit in order, so "08:30:15" becomes "083015".
    QString cifre;
    for (const QChar c : ora)
        if (c.isDigit())
            cifre += c;
    return cifre;
}

void CompilaCampiFar(double altezza, const QString& inizio, const QDateTime& adesso) {
    // Every test is judged with the settings as they are now.
    LeggiParametri(IniSnapshot(stato().FileIni));
    InitCampiFar();

    const QString lampavista = QStringLiteral("LAMPAVISTA");
    Imposta(farMarca, Leggi(lampavista, QStringLiteral("Comm_Marca")));
    Imposta(farTipo, Leggi(lampavista, QStringLiteral("Comm_Modello")));
    Imposta(farNumOmologa, Leggi(lampavista, QStringLiteral("Comm_NOmologazione")));
    Imposta(farNumSerie, Leggi(lampavista, QStringLiteral("Comm_NSerie")));
    Imposta(farDataScadenza, DataScadenzaFar(Leggi(lampavista, QStringLiteral("Comm_ScadRevisione"))));
    Imposta(farOperatore, Leggi(QStringLiteral("VEICOLO"), QStringLiteral("Operatore")));
    const Limiti& l = limiti();
    // Simmetrico equal to 1 writes "#S"; any other value writes "#A".
    Imposta(farTipoAnab, l.Simmetrico == 1 ? QStringLiteral("#S") : QStringLiteral("#A"));
    Imposta(farCodErrore, QString());
    Imposta(farNumVersioneSoftware, QStringLiteral("1.0"));
    Imposta(farAltezzaAnab, AltezzaFar(altezza));

    const auto& f = misura().RisultatiFasci;
    Imposta(farVertAnabDx, EsitoMira(f[AnabDx].EsitoVert));
    Imposta(farVertAnabSx, EsitoMira(f[AnabSx].EsitoVert));
    Imposta(farVertAbbDx, EsitoMira(f[AbbDx].EsitoVert));
    Imposta(farVertAbbSx, EsitoMira(f[AbbSx].EsitoVert));
    Imposta(farOrizzAnabDx, EsitoMira(f[AnabDx].EsitoOriz));
    Imposta(farOrizzAnabSx, EsitoMira(f[AnabSx].EsitoOriz));
    Imposta(farOrizzAbbDx, EsitoMira(f[AbbDx].EsitoOriz));
    Imposta(farOrizzAbbSx, EsitoMira(f[AbbSx].EsitoOriz));

    // Readings have four digits, so reading × 100 stays well inside 32 bits.
    struct Intensita {
        int riga, esito, fascio;
        bool anabbagliante;
    };
    const Intensita righe[] = {
        {farIllumLuxAnabDx, farEsitoIllumLuxAnabDx, AnabDx, true},
        {farIllumLuxAnabSx, farEsitoIllumLuxAnabSx, AnabSx, true},
        {farIllumLuxAbbDx, farEsitoIllumLuxAbbDx, AbbDx, false},
        {farIllumLuxAbbSx, farEsitoIllumLuxAbbSx, AbbSx, false},
    };
    for (const Intensita& r : righe) {
        // A reading of 1234 is written as 123400, and that scaled value is what the limits judge.
        const qint32 p = f[r.fascio].Lux * 100;
        Imposta(r.riga, QString::number(p));
        Imposta(r.esito, r.anabbagliante ? EsitoIntensita(p, l.LuxMinAnab, l.LuxMaxAnab)
                                         : EsitoIntensita(p, l.LuxMinAbb, l.LuxMaxAbb));
    }

    bool tuttiRegolari = true;
    // The overall verdict is "R" only when every row in both ranges is "R"; the loops take all
    // rows between the named bounds, so they rely on those rows being numbered consecutively.
    for (int riga = farVertAnabDx; riga <= farOrizzAbbSx; ++riga)
        tuttiRegolari = tuttiRegolari && ValoreFar(riga) == QLatin1String("R");
    for (int riga = farEsitoIllumLuxAnabDx; riga <= farEsitoIllumLuxAbbSx; ++riga)
        tuttiRegolari = tuttiRegolari && ValoreFar(riga) == QLatin1String("R");
    Imposta(farEsito, tuttiRegolari ? QStringLiteral("R") : QStringLiteral("I"));

    // Date and end time both come from the one adesso, so they cannot disagree; the start time is
    // only the digits of inizio.
    Imposta(farDataMisura, adesso.date().toString(QStringLiteral("ddMMyyyy")));
    Imposta(farInizioMisura, OraFar(inizio));
    Imposta(farFineMisura, adesso.time().toString(QStringLiteral("HHmmss")));
}

QString PercorsoFileFar(const QString& fileAcc) {
    // The results file lies in the acceptance folder, under the acceptance file's NomeBase with
    // ".far" appended.
    return stato().gCartellaAcc + NomeBase(fileAcc) + QStringLiteral(".far");
}

QByteArray ContenutoFileFar() {
    QString testo = QStringLiteral("[TestaLuci]\r\n");
    const QVector<CampoFar>& campi = recordEsito().gCampiFar;
    // Rows with an empty value are still written, as "Key=" lines.
    for (int i = 0; i < kRigheFar && i < campi.size(); ++i)
        testo += campi[i].Chiave + QLatin1Char('=') + campi[i].Valore + QStringLiteral("\r\n");
    return AdAnsi(testo);
}

bool ScriviFileFar(const QString& fileAcc, QString* errore) {
    // Atomic: the inspection network never finds a partial results file. The acceptance folder is
    // writable by others: a link planted under the results name is replaced by the file, and its
    // target, wherever it lies, is never written.
    return ScriviFileAtomico(PercorsoFileFar(fileAcc), ContenutoFileFar(), errore, Collegamento::Sostituisci);
}

EsitoFileFar SalvaEsitoFar() {
    const Stato& s = stato();
    EsitoFileFar esito;
    // With no current acceptance file, nothing is written and fileFar stays empty, so
    // MessaggioEsitoFar reports no write failure.
    if (s.gFileAcc.isEmpty())
        return esito;
    esito.fileFar = PercorsoFileFar(s.gFileAcc);
    esito.scritto = ScriviFileFar(s.gFileAcc, &esito.erroreScrittura);
    // The acceptance file goes only once its results are safely on disk.
    if (!esito.scritto || !s.gModalita || s.StatoCiclo != cicloMisura)
        return esito;
    // One that cannot even be looked up (an I/O error, a stale share) may still be there, and would be
    // measured again: it is reported as not deleted. One already gone is no fault.
    if (PathPresence(s.gFileAcc, &esito.erroreEliminazione) == Presence::Unknown)
        return esito;
    if (EsisteFile(s.gFileAcc, kAttrNormale)) {
        // Only the regular file itself: a link swapped in meanwhile is neither followed nor removed.
        esito.accEliminato = EliminaFileRegolare(s.gFileAcc, &esito.erroreEliminazione);
    }
    return esito;
}

QString MessaggioEsitoFar(const EsitoFileFar& esito) {
    // A write failure takes precedence and is reported as text 59, the results path and the error.
    if (!esito.fileFar.isEmpty() && !esito.scritto)
        return TestoGen(59) + QLatin1Char('\n') + esito.fileFar + QLatin1Char('\n') + esito.erroreScrittura;
    // Deletion errors can only have been set after a successful write; they are reported as text
    // 60 with the acceptance path, and an empty result means there is nothing to report.
    if (!esito.erroreEliminazione.isEmpty())
        return TestoGen(60) + QLatin1Char('\n') + stato().gFileAcc + QLatin1Char('\n') +
               esito.erroreEliminazione;
    return {};
}
