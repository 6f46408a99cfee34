#include "mctc/visualChecks.h"

#include "core/ini.h"
#include "mctc/fieldRules.h"
#include "mctc/numeric.h"

namespace {

const QString kIdentificazione = QStringLiteral("Vis_IdentificazioneVeicolo");
const QString kEsito = QStringLiteral("EsitoComplessivo");

std::vector<std::pair<QString, QString>> buildVerdictKeys() {
    // The main-beam group 41221..41226 is checked whole, like the dipped-beam group 41211..41216: the
    // vertical aim of the right main beam is a headlamp verdict like its five sisters.
    const std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> sections = {
        {"Vis_DispositiviFrenatura",
         {"StatoMeccanicoFrenoServizio_111", "EfficienzaFrenoServizio_112", "EquilibraturaFrenoServizio_113",
          "StatoMeccanicoFrenoStaz_121", "EfficienzaFrenoStaz_122", "StatoMeccanicoFrenoRimSemirimorchio_141",
          "EfficienzaFrenoRimSemirimorchio_142"}},
        {"Vis_Sterzo",
         {"StatoMeccanicoSterzo_21", "GiocoSterzo_22", "FissaggioSistemaSterzo_23", "CuscinettiRuota_24"}},
        {"Vis_Visibilita",
         {"CampoVisibilita_31", "Vetri_32", "Retrovisori_33", "Tergicristallo_34", "Lavavetro_35"}},
        {"Vis_ImpiantoElettrico",
         {"StatoFunzionamentoProiettoriAbbAnab_411",
          "OrientVertAnabDx_41211",
          "OrientVertAnabSx_41212",
          "OrientOrizzAnabDx_41213",
          "OrientOrizzAnabSx_41214",
          "IllumLuxAnabDx_41215",
          "IllumLuxAnabSx_41216",
          "OrientVertAbbDx_41221",
          "OrientVertAbbSx_41222",
          "OrientOrizzAbbDx_41223",
          "OrientOrizzAbbSx_41224",
          "IllumLuxAbbDx_41225",
          "IllumLuxAbbSx_41226",
          "CommutazioneAbbAnab_413",
          "LuciPosizione_421",
          "LuciArresto_422",
          "IndicatoriLuminosiDirezione_423",
          "ProiettoriRetromarcia_424",
          "ProiettoriFendinebbia_425",
          "DispositivoIlluminazioneTarga_426",
          "Catarifrangenti_427",
          "LuciSegnalazionePericolo_428"}},
        {"Vis_AssiRuotePneumaticiSospensioni", {"Assi_51", "RuotePneumatici_52", "Sospensioni_53"}},
        {"Vis_TelaioElementiFissatiTelaio",
         {"StatoGeneraleTelaioElementiFissatiTelaio_611", "TubiScaricoSilenziatori_612",
          "SerbatoiTubiCarburante_613", "SupportoRuotaScorta_614", "SicurezzaDispositivoAccoppiamento_615",
          "StatoStrutturaleCarrozzeria_621", "PorteSerrature_622"}},
        {"Vis_AltriEquipaggiamenti",
         {"FissaggioSedileConducente_71", "FissaggioBatteria_72", "AvvisatoreAcustico_73",
          "DispositivoPlurifunzionaleSoccorso_74", "TriangoloSegnalazioneVeicoloFermo_75",
          "SicurezzaMontaggioCintureSicurezza_761", "StatoCintureSicurezza_762",
          "FunzionamentoCintureSicurezza_763"}},
        {"Vis_EffettiNocivi", {"Rumori_81", "GasScarico_82", "EliminazioneDisturbiRadio_83"}},
        {"Vis_IdentificazioneVeicolo", {"Targa_91", "Telaio_92"}},
    };
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [section, keys] : sections)
        for (const char* key : keys)
            out.emplace_back(QLatin1String(section), QLatin1String(key));
    return out;
}

bool validVerdict(const QString& v) {
    return v.isEmpty() || v == QLatin1String("I") || v == QLatin1String("R") || v == QLatin1String("A");
}

// Empty, or eight characters forming a number whose day, month and year make a valid date.
bool validDate(const QString& v) {
    if (v.isEmpty())
        return true;
    return isNumber(v) && v.size() == 8 && validDateParts(v);
}

// The failures of one time: one for a value that is no six-character number, otherwise one for each of
// hours, minutes and seconds out of range.
int timeFailures(const QString& v) {
    if (v.isEmpty())
        return 0;
    if (!isNumber(v) || v.size() != 6)
        return 1;
    return int(!timePartInRange(v.mid(0, 2), 23)) + int(!timePartInRange(v.mid(2, 2), 59)) +
           int(!timePartInRange(v.right(2), 59));
}

} // namespace

const std::vector<std::pair<QString, QString>>& visualVerdictKeys() {
    static const std::vector<std::pair<QString, QString>> keys = buildVerdictKeys();
    return keys;
}

int VerificaControlloVisivo(const QString& file, QStringList& errori) {
    errori.clear();
    const IniSnapshot ini(file);
    auto value = [&](const QString& sezione, const char* chiave) {
        QString v;
        ini.Leggi(sezione, QLatin1String(chiave), v);
        return v;
    };
    auto fail = [&](const QString& sezione, int times = 1) {
        for (int i = 0; i < times; ++i)
            errori << sezione;
    };

    for (const auto& [sezione, chiave] : visualVerdictKeys()) {
        QString v;
        ini.Leggi(sezione, chiave, v);
        if (!validVerdict(v))
            fail(sezione);
    }
    if (!validDate(value(kIdentificazione, "DataControlli")))
        fail(kIdentificazione);
    fail(kIdentificazione, timeFailures(value(kIdentificazione, "OraInizioControlli")));
    fail(kIdentificazione, timeFailures(value(kIdentificazione, "OraFineControlli")));
    if (value(kIdentificazione, "Operatore").size() > 50)
        fail(kIdentificazione);
    static const QStringList esiti = {"SOSPESO", "REGOLARE", "RIPETERE", "NEGATIVO", "IN RIPARAZIONE", ""};
    if (!esiti.contains(value(kEsito, "EsitoRevisione")))
        fail(kEsito);
    if (!validDate(value(kEsito, "DataEffettiva")))
        fail(kEsito);
    if (value(kEsito, "Note").size() > 320)
        fail(kEsito);
    return int(errori.size());
}

QString visualCheckLine(const QString& sezione) {
    return QStringLiteral("Controllo Visivo-Sezione: ") + sezione + QStringLiteral("\r\n");
}
