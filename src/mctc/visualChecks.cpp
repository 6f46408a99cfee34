/*
 * Checks the visual-check sections of an acceptance file and collects, for each failed check, the
 * name of the section it belongs to. A fixed table of section and key pairs is turned into QString
 * pairs once by visualVerdictKeys, and once more, case-folded, for the INI lookups. Every verdict
 * read must be empty or one of the accepted letters. The identification section then has its date,
 * start and end times and operator length checked, and the overall-outcome section its outcome
 * word, effective date and note length.
 */
#include "mctc/visualChecks.h"

#include "base/ini.h"
#include "mctc/accChecks.h"
#include "mctc/fieldRules.h"
#include "mctc/numeric.h"

namespace {

// Both names serve as lookup sections and as the section reported when one of their checks fails.
const QString kIdentificazione = QStringLiteral("Vis_IdentificazioneVeicolo");
const QString kEsito = QStringLiteral("EsitoComplessivo");

// The main-beam group 41221..41226 is checked whole, like the dipped-beam group 41211..41216: the
// vertical aim of the right main beam is a headlamp verdict like its five sisters.
struct VerdictKey {
    // Plain C strings keep the table constexpr; visualVerdictKeys converts them to QString once.
    const char* section;
    const char* key;
};
// clang-format off
constexpr VerdictKey kVerdictKeys[] = {
    {"Vis_DispositiviFrenatura", "StatoMeccanicoFrenoServizio_111"},
    {"Vis_DispositiviFrenatura", "EfficienzaFrenoServizio_112"},
    {"Vis_DispositiviFrenatura", "EquilibraturaFrenoServizio_113"},
    {"Vis_DispositiviFrenatura", "StatoMeccanicoFrenoStaz_121"},
    {"Vis_DispositiviFrenatura", "EfficienzaFrenoStaz_122"},
    {"Vis_DispositiviFrenatura", "StatoMeccanicoFrenoRimSemirimorchio_141"},
    {"Vis_DispositiviFrenatura", "EfficienzaFrenoRimSemirimorchio_142"},
    {"Vis_Sterzo", "StatoMeccanicoSterzo_21"},
    {"Vis_Sterzo", "GiocoSterzo_22"},
    {"Vis_Sterzo", "FissaggioSistemaSterzo_23"},
    {"Vis_Sterzo", "CuscinettiRuota_24"},
    {"Vis_Visibilita", "CampoVisibilita_31"},
    {"Vis_Visibilita", "Vetri_32"},
    {"Vis_Visibilita", "Retrovisori_33"},
    {"Vis_Visibilita", "Tergicristallo_34"},
    {"Vis_Visibilita", "Lavavetro_35"},
    {"Vis_ImpiantoElettrico", "StatoFunzionamentoProiettoriAbbAnab_411"},
    {"Vis_ImpiantoElettrico", "OrientVertAnabDx_41211"},
    {"Vis_ImpiantoElettrico", "OrientVertAnabSx_41212"},
    {"Vis_ImpiantoElettrico", "OrientOrizzAnabDx_41213"},
    {"Vis_ImpiantoElettrico", "OrientOrizzAnabSx_41214"},
    {"Vis_ImpiantoElettrico", "IllumLuxAnabDx_41215"},
    {"Vis_ImpiantoElettrico", "IllumLuxAnabSx_41216"},
    {"Vis_ImpiantoElettrico", "OrientVertAbbDx_41221"},
    {"Vis_ImpiantoElettrico", "OrientVertAbbSx_41222"},
    {"Vis_ImpiantoElettrico", "OrientOrizzAbbDx_41223"},
    {"Vis_ImpiantoElettrico", "OrientOrizzAbbSx_41224"},
    {"Vis_ImpiantoElettrico", "IllumLuxAbbDx_41225"},
    {"Vis_ImpiantoElettrico", "IllumLuxAbbSx_41226"},
    {"Vis_ImpiantoElettrico", "CommutazioneAbbAnab_413"},
    {"Vis_ImpiantoElettrico", "LuciPosizione_421"},
    {"Vis_ImpiantoElettrico", "LuciArresto_422"},
    {"Vis_ImpiantoElettrico", "IndicatoriLuminosiDirezione_423"},
    {"Vis_ImpiantoElettrico", "ProiettoriRetromarcia_424"},
    {"Vis_ImpiantoElettrico", "ProiettoriFendinebbia_425"},
    {"Vis_ImpiantoElettrico", "DispositivoIlluminazioneTarga_426"},
    {"Vis_ImpiantoElettrico", "Catarifrangenti_427"},
    {"Vis_ImpiantoElettrico", "LuciSegnalazionePericolo_428"},
    {"Vis_AssiRuotePneumaticiSospensioni", "Assi_51"},
    {"Vis_AssiRuotePneumaticiSospensioni", "RuotePneumatici_52"},
    {"Vis_AssiRuotePneumaticiSospensioni", "Sospensioni_53"},
    {"Vis_TelaioElementiFissatiTelaio", "StatoGeneraleTelaioElementiFissatiTelaio_611"},
    {"Vis_TelaioElementiFissatiTelaio", "TubiScaricoSilenziatori_612"},
    {"Vis_TelaioElementiFissatiTelaio", "SerbatoiTubiCarburante_613"},
    {"Vis_TelaioElementiFissatiTelaio", "SupportoRuotaScorta_614"},
    {"Vis_TelaioElementiFissatiTelaio", "SicurezzaDispositivoAccoppiamento_615"},
    {"Vis_TelaioElementiFissatiTelaio", "StatoStrutturaleCarrozzeria_621"},
    {"Vis_TelaioElementiFissatiTelaio", "PorteSerrature_622"},
    {"Vis_AltriEquipaggiamenti", "FissaggioSedileConducente_71"},
    {"Vis_AltriEquipaggiamenti", "FissaggioBatteria_72"},
    {"Vis_AltriEquipaggiamenti", "AvvisatoreAcustico_73"},
    {"Vis_AltriEquipaggiamenti", "DispositivoPlurifunzionaleSoccorso_74"},
    {"Vis_AltriEquipaggiamenti", "TriangoloSegnalazioneVeicoloFermo_75"},
    {"Vis_AltriEquipaggiamenti", "SicurezzaMontaggioCintureSicurezza_761"},
    {"Vis_AltriEquipaggiamenti", "StatoCintureSicurezza_762"},
    {"Vis_AltriEquipaggiamenti", "FunzionamentoCintureSicurezza_763"},
    {"Vis_EffettiNocivi", "Rumori_81"},
    {"Vis_EffettiNocivi", "GasScarico_82"},
    {"Vis_EffettiNocivi", "EliminazioneDisturbiRadio_83"},
    {"Vis_IdentificazioneVeicolo", "Targa_91"},
    {"Vis_IdentificazioneVeicolo", "Telaio_92"},
};
// clang-format on

bool validVerdict(const QString& v) {
    // Empty passes because a missing key reads as empty; the comparison is exact, so a lower-case
    // "r" fails.
    return v.isEmpty() || v == QLatin1String("I") || v == QLatin1String("R") || v == QLatin1String("A");
}

// Empty, or eight characters forming a number whose day, month and year make a valid date.
bool validDate(const QString& v) {
    if (v.isEmpty())
        return true;
    // The && chain stops early, so validDateParts only ever receives eight-character numeric
    // strings.
    return isNumber(v) && v.size() == 8 && validDateParts(v);
}

// The failures of one time: one for a value that is no six-character number, otherwise one for each of
// hours, minutes and seconds out of range.
int timeFailures(const QString& v) {
    if (v.isEmpty())
        return 0;
    // A malformed time counts as one failure, not three, whatever its content.
    if (!isNumber(v) || v.size() != 6)
        return 1;
    // Each part is tested against its own limit (23 hours, 59 minutes, 59 seconds) and each
    // failing part adds one, so the result is 0 to 3.
    return int(!timePartInRange(v.mid(0, 2), 23)) + int(!timePartInRange(v.mid(2, 2), 59)) +
           int(!timePartInRange(v.right(2), 59));
}

} // namespace

const std::vector<std::pair<QString, QString>>& visualVerdictKeys() {
    // A function-local static is built once, on first call; the returned reference stays valid for
    // the rest of the program.
    static const std::vector<std::pair<QString, QString>> keys = [] {
        std::vector<std::pair<QString, QString>> out;
        for (const VerdictKey& v : kVerdictKeys)
            out.emplace_back(QLatin1String(v.section), QLatin1String(v.key));
        return out;
    }();
    return keys;
}

int VerificaControlloVisivo(const QString& file, QStringList& errori) {
    QByteArray dati;
    // Any non-zero result discards what was read, so the checks run over empty data and every
    // value passes.
    if (LeggiFileAcc(file, dati) != 0)
        dati.clear();
    return VerificaControlloVisivo(IniSnapshot::DaDati(dati), errori);
}

int VerificaControlloVisivo(const IniSnapshot& ini, QStringList& errori) {
    // Cleared first so that the returned count covers only this call's failures.
    errori.clear();
    auto value = [&](const QString& sezione, const char* chiave) {
        QString v;
        ini.Leggi(sezione, QLatin1String(chiave), v);
        return v;
    };
    // With times 0 nothing is appended, which lets timeFailures' count be passed straight in.
    auto fail = [&](const QString& sezione, int times = 1) {
        for (int i = 0; i < times; ++i)
            errori << sezione;
    };

    // The names as the INI lookup compares them, folded once.
    static const std::vector<std::pair<QString, QString>> folded = [] {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& [sezione, chiave] : visualVerdictKeys())
            out.emplace_back(sezione.toCaseFolded(), chiave.toCaseFolded());
        return out;
    }();
    // folded[i] and visualVerdictKeys()[i] come from the same table in the same order, so the
    // report uses the section name as written, not the folded one.
    for (std::size_t i = 0; i < folded.size(); ++i) {
        QString v;
        // The folded names go straight to the lookup, sparing a fold of each name on every call.
        ini.Leggi(folded[i].first, folded[i].second, v);
        if (!validVerdict(v))
            fail(visualVerdictKeys()[i].first);
    }
    if (!validDate(value(kIdentificazione, "DataControlli")))
        fail(kIdentificazione);
    // One entry per failing part: a start time "250000" adds one entry, "256060" adds three.
    fail(kIdentificazione, timeFailures(value(kIdentificazione, "OraInizioControlli")));
    fail(kIdentificazione, timeFailures(value(kIdentificazione, "OraFineControlli")));
    // size() counts UTF-16 code units: 51 of them fail, 50 pass.
    if (value(kIdentificazione, "Operatore").size() > 50)
        fail(kIdentificazione);
    // The empty string in the list lets a missing outcome pass; contains compares
    // case-sensitively, so "regolare" fails.
    static const QStringList esiti = {"SOSPESO", "REGOLARE", "RIPETERE", "NEGATIVO", "IN RIPARAZIONE", ""};
    if (!esiti.contains(value(kEsito, "EsitoRevisione")))
        fail(kEsito);
    if (!validDate(value(kEsito, "DataEffettiva")))
        fail(kEsito);
    // Notes longer than 320 UTF-16 code units fail.
    if (value(kEsito, "Note").size() > 320)
        fail(kEsito);
    // Equal to the number of failed checks, since errori was cleared at the start.
    return int(errori.size());
}

QString visualCheckLine(const QString& sezione) {
    // Ends in CR LF on every platform, as the inbox line requires.
    return QStringLiteral("Controllo Visivo-Sezione: ") + sezione + QStringLiteral("\r\n");
}
