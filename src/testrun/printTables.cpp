/*
 * Keeps one process-wide set of print tables and fills it in stages through PreparaStampa. Vehicle
 * values pass through a one-shot handoff: ConfermaVeicolo stores the confirmed car, and
 * CatturaDatiVeicolo consumes it into DatiVeicolo, or falls back to reading the files. Mode 3
 * prefers DatiVeicolo to reading the files again. Setup sections are read into a single shared
 * work table, so their rows must be copied out in order.
 */
#include "testrun/printTables.h"

#include "base/ini.h"
#include "base/limits.h"
#include "base/resultsRecord.h"
#include "base/state.h"

#include <QDateTime>
#include <QLocale>

#include <utility>

namespace {

// The single instance behind tabelleStampa and every mode of PreparaStampa.
TabelleStampa g_tabelle;

template <std::size_t N> void riempi(std::array<QString, N>& tabella, const QString& testo) {
    tabella.fill(testo);
}

QString oraCorrente() {
    const QString sep = SeparatoreOra();
    // The separator is quoted as literal format text, so a locale using "." gives e.g. "14.05.09".
    return QTime::currentTime().toString(QStringLiteral("hh'%1'mm'%1'ss").arg(sep));
}

// The rows of `sezione` read into the shared work table.
const QVector<RigaSetup>& righe(const QString& sezione) {
    // Every call overwrites limiti().RigheSetup, so each returned reference is the same vector; a
    // section's rows must be copied out before the next section is read.
    LeggiSezione(IniSnapshot(stato().FileIni), stato().strLingua, sezione, limiti().RigheSetup);
    return limiti().RigheSetup;
}

QString riga(const QVector<RigaSetup>& righe, int i, QString RigaSetup::*campo) {
    // Rows past the end of the section give an empty string, so a short section leaves empty cells
    // rather than "-".
    return i < righe.size() ? righe.at(i).*campo : QString();
}

} // namespace

TabelleStampa& tabelleStampa() {
    return g_tabelle;
}

void ReimpostaTabelleStampa() {
    g_tabelle = TabelleStampa();
}

QString SeparatoreOra() {
    const QString formato = QLocale().timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    // Skips to the first hour letter, then past all hour letters, and takes the next character if
    // it is punctuation: "HH:mm" gives ":" and "h.mm AP" gives "."; a letter, quote or space falls
    // back to ":".
    while (i < formato.size() && formato.at(i) != QLatin1Char('h') && formato.at(i) != QLatin1Char('H'))
        ++i;
    while (i < formato.size() && (formato.at(i) == QLatin1Char('h') || formato.at(i) == QLatin1Char('H')))
        ++i;
    if (i < formato.size() && !formato.at(i).isLetter() && formato.at(i) != QLatin1Char('\'') &&
        !formato.at(i).isSpace())
        return formato.at(i);
    return QStringLiteral(":");
}

DatiVeicoloStampa LeggiDatiVeicolo() {
    const Stato& s = stato();
    DatiVeicoloStampa dati;
    // A non-empty acceptance file name marks a test started from one; both key lists follow the
    // order of DatiVeicoloStampa.
    if (!s.gFileAcc.isEmpty()) {
        const char* chiavi[] = {"Fabbrica", "Tipo", "Targa", "Telaio", "AnnoPrimaImm"};
        for (std::size_t i = 0; i < dati.size(); ++i)
            LeggiIni(s.gFileAcc, QStringLiteral("DatiLibrettoVeicolo"), QLatin1String(chiavi[i]), dati[i],
                     kAcceptanceRules);
    } else {
        const char* chiavi[] = {"Marca", "Modello", "Targa", "Telaio", "AnnoImm"};
        for (std::size_t i = 0; i < dati.size(); ++i)
            LeggiIni(s.FileIni, QStringLiteral("VEICOLO"), QLatin1String(chiavi[i]), dati[i]);
    }
    return dati;
}

void ConfermaVeicolo(const DatiVeicoloStampa& dati) {
    g_tabelle.VeicoloConfermato = dati;
}

void CatturaDatiVeicolo() {
    // Clearing the confirmation while taking it means one confirmed car serves exactly one
    // computation.
    const std::optional<DatiVeicoloStampa> confermato =
        std::exchange(g_tabelle.VeicoloConfermato, std::nullopt);
    g_tabelle.DatiVeicolo = confermato ? *confermato : LeggiDatiVeicolo();
}

void PreparaStampa(int modo) {
    TabelleStampa& t = g_tabelle;
    switch (modo) {
    case 0:
        // VeicoloConfermato is left untouched here, so a confirmation made before mode 0 runs
        // survives the reset.
        for (auto* tabella : {&t.StpOfficina, &t.StpTitoli, &t.StpStrumentoEtic, &t.StpStrumento,
                              &t.StpVeicoloEtic, &t.StpVeicolo})
            riempi(*tabella, QStringLiteral("-"));
        riempi(t.StpGenerale, QStringLiteral("-"));
        riempi(t.StpVoci, QStringLiteral("-"));
        t.DatiVeicolo.reset();
        break;
    case 1:
        t.StpGenerale[13] = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
        t.StpGenerale[14] = oraCorrente();
        break;
    case 2:
        t.StpGenerale[0] = TestoGen(limiti().Simmetrico != 0 ? 37 : 38);
        for (int i : {1, 2, 3, 4, 7, 8, 9, 10})
            t.StpGenerale[i].clear();
        // Right before left, as the report lists them.
        t.StpGenerale[5] = ValoreFar(16);
        // These are the raw stored intensity values, not divided by 1000 as the outcome grid shows
        // them.
        t.StpGenerale[6] = ValoreFar(17);
        t.StpGenerale[11] = ValoreFar(18);
        t.StpGenerale[12] = ValoreFar(19);
        break;
    case 3: {
        t.StpGenerale[15] = oraCorrente();

        // Copied out at once: the VEICOLO read below replaces these rows.
        const QVector<RigaSetup>& officina = righe(QStringLiteral("OFFICINA"));
        for (int i = 0; i < 5; ++i)
            t.StpOfficina[i] = riga(officina, i, &RigaSetup::Valore);

        const QVector<RigaSetup>& veicolo = righe(QStringLiteral("VEICOLO"));
        for (int i = 0; i < 5; ++i)
            t.StpVeicoloEtic[i] = riga(veicolo, i, &RigaSetup::Etichetta);
        // The acceptance file may be gone by now (local mode deletes it): use what was taken when the
        // results were computed.
        const DatiVeicoloStampa dati = t.DatiVeicolo ? *t.DatiVeicolo : LeggiDatiVeicolo();
        for (int i = 0; i < 5; ++i)
            t.StpVeicolo[i] = dati[i];
        // Index 5 lies past the five vehicle label rows and supplies the operator cell.
        t.StpGenerale[16] = riga(veicolo, 5, &RigaSetup::Valore);

        const QVector<RigaSetup>& strumento = righe(QStringLiteral("LAMPAVISTA"));
        for (int i = 0; i < 5; ++i) {
            t.StpStrumentoEtic[i] = riga(strumento, i, &RigaSetup::Etichetta);
            t.StpStrumento[i] = riga(strumento, i, &RigaSetup::Valore);
        }

        for (int i = 0; i < 5; ++i)
            t.StpTitoli[i] = TestoGen(43 + i);
        for (int i = 0; i < 10; ++i)
            t.StpVoci[i] = TestoGen(48 + i);
        break;
    }
    default:
        break;
    }
}
