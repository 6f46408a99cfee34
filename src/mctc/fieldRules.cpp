/*
 * Keeps one fixed table of the 49 acceptance rows, indexed by row number, and derives two things
 * from it. fillAcceptanceRows copies each row's section, key, label, control kind, format and
 * value class into the window's tCampo rows. acceptanceRule builds the row's check rule, including
 * its list of allowed values. ControllaDati walks the rows with their current values, checks each
 * through ControllaCampo and checkClass, and turns every failing code into a message with
 * MessaggioErrore. The date and time helpers are shared by the class checks.
 */
#include "mctc/fieldRules.h"

#include "base/state.h"
#include "mctc/numeric.h"

#include <array>

namespace {

// kindNone marks rows that have no control at all (Targa, Versione, Data); ControllaDati adds a
// failing row to the red-box list only when its kind is kindText.
enum : quint8 { kindText = tipoTesto, kindCheck = tipoCheck, kindNone = 5 };
enum : short { formatNone = -1, formatDate = 0, formatTime = 1 };
enum Lista : quint8 {
    listNone,
    listRevision,
    listSex,
    listVehicleType,
    listDescription,
    listFuel,
    listBrake,
    listYesNo,
    listBackupBrake,
    listVersion,
    listProtocolDate
};

// One entry per acceptance row. The position in kRows is the row index used everywhere else, so 18
// is TipoVeicolo and 43 and 44 are the two check boxes.
struct Row {
    const char* section;
    const char* key;
    short label;
    quint8 kind;
    short format;
    short valueClass; // the row's ClasseValore
    bool required;
    short length;
    // The class the checks use. It can differ from valueClass: Linea is stored with ClasseValore 1
    // but checked as class 4 (digits only, at most 2).
    short ruleClass;
    Lista list;
};

constexpr const char* P = "Prenotazione";
constexpr const char* D = "DatiLibrettoVeicolo";
constexpr const char* I = "IdentificazioneProtocollo";

// clang-format off
constexpr std::array<Row, kLastAcceptanceRow + 1> kRows = {{
    {P, "DataAccettazione",     40, kindText,  formatDate, 2, true,   0, 2, listNone},
    {P, "DataPrenotazione",     41, kindText,  formatDate, 2, true,   0, 2, listNone},
    {P, "Ora",                  42, kindText,  formatTime, 3, true,   0, 3, listNone},
    {P, "Operatore",            43, kindText,  formatNone, 0, true,  50, 0, listNone},
    {P, "Linea",                44, kindText,  formatNone, 1, true,   2, 4, listNone},
    {P, "TipoRevisione",        45, kindText,  formatNone, 0, true,   0, 0, listRevision},
    {P, "CognomeDenominazione", 46, kindText,  formatNone, 0, true,  25, 0, listNone},
    {P, "Nome",                 47, kindText,  formatNone, 0, false, 20, 0, listNone},
    {P, "DataNascita",          48, kindText,  formatDate, 2, false,  0, 2, listNone},
    {P, "Sesso",                -1, kindText,  formatNone, 0, false,  0, 0, listSex},
    {P, "LuogoNascita",         49, kindText,  formatNone, 0, false, 25, 0, listNone},
    {P, "ProvinciaNascita",     -1, kindText,  formatNone, 0, false,  2, 5, listNone},
    {P, "Indirizzo",            10, kindText,  formatNone, 0, true,  30, 0, listNone},
    {P, "CAP",                  -1, kindText,  formatNone, 0, true,   5, 5, listNone},
    {P, "Citta",                51, kindText,  formatNone, 0, true,  25, 0, listNone},
    {P, "Provincia",            -1, kindText,  formatNone, 0, true,   2, 5, listNone},
    {P, "Telefono",             52, kindText,  formatNone, 0, false, 17, 0, listNone},
    {P, "Note",                 53, kindText,  formatNone, 0, false, 160, 0, listNone},
    {D, "TipoVeicolo",          55, kindText,  formatNone, 0, true,   0, 0, listVehicleType},
    {D, "DescrizioneVeicolo",   56, kindText,  formatNone, 0, true,   0, 0, listDescription},
    {D, "Telaio",               57, kindText,  formatNone, 1, true,  20, 0, listNone},
    {D, "Fabbrica",             58, kindText,  formatNone, 0, true,  50, 0, listNone},
    {D, "Tipo",                 59, kindText,  formatNone, 0, true,  50, 0, listNone},
    {D, "TipoMotore",           60, kindText,  formatNone, 0, false, 50, 0, listNone},
    {D, "NumOmologazione",      61, kindText,  formatNone, 0, true,  50, 0, listNone},
    {D, "AnnoPrimaImm",         62, kindText,  formatNone, 1, true,   4, 6, listNone},
    {D, "DataRilascio",         63, kindText,  formatDate, 2, true,   0, 2, listNone},
    {D, "DataUltimaRev",        64, kindText,  formatDate, 2, false,  0, 2, listNone},
    {D, "Alimentazione_1",      65, kindText,  formatNone, 0, true,   0, 0, listFuel},
    {D, "Alimentazione_2",      66, kindText,  formatNone, 0, true,   0, 0, listFuel},
    {D, "Km",                   67, kindText,  formatNone, 1, false,  6, 4, listNone},
    {D, "Tara",                 72, kindText,  formatNone, 1, false,  5, 4, listNone},
    {D, "MassaComplessiva",     68, kindText,  formatNone, 1, false,  5, 4, listNone},
    {D, "MassaRimorchiabile",   73, kindText,  formatNone, 1, false,  5, 4, listNone},
    {D, "Cilindrata",           69, kindText,  formatNone, 1, false,  5, 4, listNone},
    {D, "Decibel",              74, kindText,  formatNone, 1, false,  3, 4, listNone},
    {D, "PotMaxkW",             70, kindText,  formatNone, 1, false,  6, 1, listNone},
    {D, "GiriMotoredB",         75, kindText,  formatNone, 1, false,  4, 4, listNone},
    {D, "PotFiscaleCV",         71, kindText,  formatNone, 1, false,  3, 4, listNone},
    {D, "NumTotalePosti",       76, kindText,  formatNone, 1, true,   3, 4, listNone},
    {D, "FrenoStazionamento",   77, kindText,  formatNone, 0, true,   0, 0, listBrake},
    {D, "NumTotaleAssi",        78, kindText,  formatNone, 1, true,   1, 4, listNone},
    {D, "NumAssiStazionamento", 79, kindText,  formatNone, 1, true,   1, 4, listNone},
    {D, "Veicolo4WD",           86, kindCheck, formatNone, 0, true,   0, 0, listYesNo},
    {D, "ImpiantoABS",          87, kindCheck, formatNone, 0, true,   0, 0, listYesNo},
    {D, "FrenoSoccorso",        80, kindText,  formatNone, 0, true,   0, 0, listBackupBrake},
    {D, "Targa",                -1, kindNone,  formatNone, 0, true,  10, 7, listNone},
    {I, "Versione",             -1, kindNone,  formatNone, 0, true,   0, 0, listVersion},
    {I, "Data",                 -1, kindNone,  formatNone, 2, true,   0, 0, listProtocolDate},
}};
// clang-format on

QStringList allowedValues(Lista list, const QString& tipoVeicolo) {
    static const QStringList revision = {"ANNUALI", "PERIODICHE", "STRAORDINARIE"};
    static const QStringList sex = {"M", "F"};
    static const QStringList vehicleType = {"LEGGERO", "PESANTE"};
    // Used for DescrizioneVeicolo only when TipoVeicolo is exactly "PESANTE". Any other value,
    // including an empty or lower-case one, gets the full list below.
    static const QStringList heavy = {
        "AUTOCARRO",           "RIMORCHIO", "SEMIRIMORCHIO",     "USO SPECIALE",
        "TRASPORTO SPECIFICO", "AUTOBUS",   "TRATTORE STRADALE", "TRATTORE PER SEMIRIMORCHIO"};
    static const QStringList any = {"AUTOVETTURA",   "AUTOCARRO",         "AUTOCARAVAN",
                                    "AUTOBUS",       "PROMISCUO",         "RIMORCHIO",
                                    "SEMIRIMORCHIO", "USO SPECIALE",      "TRASPORTO SPECIFICO",
                                    "MOTOCICLO",     "TRICICLO",          "QUADRICICLO",
                                    "CICLOMOTORE",   "TRATTORE STRADALE", "TRATTORE PER SEMIRIMORCHIO"};
    static const QStringList fuel = {"BENZINA<86",
                                     "BENZINA NO CAT",
                                     "BENZINA CAT",
                                     "DIESEL ASPIRATO CON CORRETTORE",
                                     "DIESEL ASPIRATO SENZA CORRETTORE",
                                     "DIESEL TURBO COMPRESSO",
                                     "METANO",
                                     "GPL",
                                     "ELETTRICO",
                                     "MISCELA",
                                     "NESSUNA"};
    static const QStringList brake = {"PEDALE", "MANO"};
    static const QStringList yesNo = {"S", "N"};
    static const QStringList backupBrake = {"NON NOTO",      "XX",     "TT", "LL", "HH", "HT",
                                            "STAZIONAMENTO", "NESSUNO"};
    static const QStringList version = {"100"};
    static const QStringList protocolDate = {"02111999"};
    switch (list) {
    case listNone:
        return {};
    case listRevision:
        return revision;
    case listSex:
        return sex;
    case listVehicleType:
        return vehicleType;
    case listDescription:
        // The comparison is exact, so "pesante" selects `any`.
        return tipoVeicolo == QLatin1String("PESANTE") ? heavy : any;
    case listFuel:
        return fuel;
    case listBrake:
        return brake;
    case listYesNo:
        return yesNo;
    case listBackupBrake:
        return backupBrake;
    case listVersion:
        return version;
    case listProtocolDate:
        return protocolDate;
    }
    // Reached only by a Lista value outside the enumerators.
    return {};
}

// An empty text counts as all digits, so class 4 leaves an empty required value as esitoMancante.
bool allDigits(const QString& v) {
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// `esito` arrives as esitoMancante for an empty value and esitoValido otherwise. Each test either
// returns at once or overwrites it, so the last failing test decides.
short checkClass(const QString& v, short classe, short lunghezza, const QStringList& ammessi, short esito) {
    switch (classe) {
    // A fixed length means only a maximum length is checked. Otherwise the value must be one of
    // `ammessi`, so an empty required value here ends as esitoNonValido, not esitoMancante.
    case 0:
        if (lunghezza != 0) {
            if (v.size() > lunghezza)
                return esitoLunghezza;
        } else if (!ammessi.contains(v)) {
            esito = esitoNonValido;
        }
        return esito;
    // Only PotMaxkW uses this class. With length 6, "123.45" passes because 6 - 3 - 1 = 2
    // characters follow the dot, "123.4" fails, and "123" fails for having no dot.
    case 1: {
        if (!isNumber(v))
            return esitoNonValido;
        if (v.size() > lunghezza)
            return esitoLunghezza;
        // Two decimals after every "."; a "," is never a decimal mark here.
        for (qsizetype p = v.indexOf(QLatin1Char('.')); p >= 0; p = v.indexOf(QLatin1Char('.'), p + 1))
            if (v.size() - p - 1 != 2)
                esito = esitoNonValido;
        // A value without any dot is never accepted, even a whole number.
        if (!v.contains(QLatin1Char('.')))
            esito = esitoNonValido;
        return esito;
    }
    // A wrong length does not stop the date test, which can override it. "1012024" has 7
    // characters and is esitoLunghezza: it splits into day 10, month 12 and year 2024, which form
    // a valid date. "31022024" has the right length but is esitoData.
    case 2:
        if (!isNumber(v))
            return esitoData;
        if (v.size() != 8)
            esito = esitoLunghezza;
        if (!validDateParts(v))
            esito = esitoData;
        return esito;
    // The same order as dates. "1230" is esitoLunghezza because 12, 30 and 30 are all in range.
    // "246000" is esitoOra because the hour exceeds 23.
    case 3:
        if (!isNumber(v))
            return esitoOra;
        if (v.size() != 6)
            esito = esitoLunghezza;
        if (!timePartInRange(v.mid(0, 2), 23) || !timePartInRange(v.mid(2, 2), 59) ||
            !timePartInRange(v.right(2), 59))
            esito = esitoOra;
        return esito;
    // Length is checked first and returns at once, so an over-long value with letters reports
    // esitoLunghezza, not esitoNonValido.
    case 4:
        if (v.size() > lunghezza)
            return esitoLunghezza;
        if (!allDigits(v))
            esito = esitoNonValido;
        return esito;
    // An exact length with no content test. An empty required CAP therefore reports esitoLunghezza
    // rather than esitoMancante.
    case 5:
        if (v.size() != lunghezza)
            esito = esitoLunghezza;
        return esito;
    // The year needs exactly `lunghezza` digits and must be at least 1900; "1899" is
    // esitoNonValido and "99" is esitoLunghezza.
    case 6:
        if (v.size() != lunghezza)
            return esitoLunghezza;
        if (!allDigits(v) || v.toInt() < 1900)
            esito = esitoNonValido;
        return esito;
    // An empty plate keeps the incoming code (esitoMancante, as Targa is required). A plate of 1
    // to 3 characters, or longer than the length (10), is esitoTarga.
    case 7:
        if (!v.isEmpty() && (v.size() < 4 || v.size() > lunghezza))
            esito = esitoTarga;
        return esito;
    }
    return esito;
}

} // namespace

void fillAcceptanceRows(QVector<tCampo>& campi, const QString& fileOrigine) {
    // Only grows the vector; rows past 48 are kept and left untouched.
    if (campi.size() <= kLastAcceptanceRow)
        campi.resize(kLastAcceptanceRow + 1);
    for (int i = 0; i <= kLastAcceptanceRow; ++i) {
        const Row& r = kRows[i];
        tCampo& c = campi[i];
        c.Sezione = QLatin1String(r.section);
        c.Chiave = QLatin1String(r.key);
        c.Etichetta = r.label;
        c.Tipo = r.kind;
        c.Formato = r.format;
        c.ClasseValore = r.valueClass;
        c.Modificabile = false;
        c.FileOrigine = fileOrigine;
    }
    // Row indexes 43 and 44 match the order of kRows.
    campi[43].Predefinito = 0; // Veicolo4WD starts off
    campi[44].Predefinito = 1; // ImpiantoABS starts on
}

FieldRule acceptanceRule(int riga, const QString& tipoVeicolo) {
    // An out-of-range row gets a default rule: not required, class 0, length 0, no allowed values.
    if (riga < 0 || riga > kLastAcceptanceRow)
        return {};
    const Row& r = kRows[riga];
    return {r.required, r.length, r.ruleClass, allowedValues(r.list, tipoVeicolo)};
}

short ControllaCampo(const QString& valore, short classe, short lunghezza, const QStringList& ammessi,
                     bool obbligatorio) {
    // An empty optional value passes before any class test, so optional rows never report
    // esitoMancante.
    if (valore.isEmpty() && !obbligatorio)
        return esitoValido;
    if (classe < 0 || classe > 7)
        return esitoValido;
    // The only place esitoMancante is produced. Classes 0, 2, 3, 5 and 6 may replace it with
    // another code.
    const short esito = valore.isEmpty() ? esitoMancante : esitoValido;
    return checkClass(valore, classe, lunghezza, ammessi, esito);
}

QString MessaggioErrore(short codice, const tCampo& riga) {
    QString motivo;
    switch (codice) {
    case esitoData:
        motivo = TestoMctc(94);
        break;
    case esitoOra:
        motivo = TestoMctc(96);
        break;
    case esitoMancante:
        motivo = QStringLiteral("Valore non presente");
        break;
    case esitoLunghezza:
        motivo = QStringLiteral("Errore di lunghezza");
        break;
    case esitoNonValido:
        motivo = QStringLiteral("Non \u00e8 un valore valido");
        break;
    case esitoTarga:
        motivo = QStringLiteral("Targa non valida");
        break;
    // esitoValido has no reason and falls here. Every failing code ControllaCampo can return has a
    // case above, so ControllaDati never stores an empty message.
    default:
        return {};
    }
    return QStringLiteral("Sezione:[") + riga.Sezione + QStringLiteral("] - Campo:") + riga.Chiave +
           QStringLiteral(" - ") + motivo;
}

bool validDateParts(const QString& v) {
    const auto giorno = wholeNumber(v.mid(0, 2));
    const auto mese = wholeNumber(v.mid(2, 2));
    const auto anno = wholeNumber(v.right(4));
    // The optionals are tested for presence, not for being non-zero. A day or month of 0 is
    // rejected by DataValida.
    return giorno && mese && anno && DataValida(*anno, *mese, *giorno);
}

bool timePartInRange(const QString& part, short max) {
    const auto v = wholeNumber(part);
    return v && *v >= 0 && *v <= max;
}

bool DataValida(short anno, short mese, short giorno) {
    static constexpr std::array<short, 12> giorni = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (anno < 1900 || mese < 1 || mese > 12)
        return false;
    // Gregorian rule: 2000 is a leap year, 1900 is not, so 29 February 1900 is invalid.
    const bool bisestile = anno % 400 == 0 || (anno % 4 == 0 && anno % 100 != 0);
    const short massimo = mese == 2 && bisestile ? 29 : giorni[mese - 1];
    return giorno >= 1 && giorno <= massimo;
}

int ControllaDati(const QVector<tCampo>& campi, QStringList& messaggi, QList<int>& righeTestoErrate) {
    messaggi.clear();
    righeTestoErrate.clear();
    // The vehicle type drives row 19's allowed list. With fewer than 19 rows it is empty, so the
    // full description list applies.
    const QString tipoVeicolo = campi.size() > 18 ? campi[18].Valore : QString();
    for (int i = 0; i <= kLastAcceptanceRow && i < campi.size(); ++i) {
        const tCampo& c = campi[i];
        // Skips rows whose stored ClasseValore is -1; the rule applied to every other row comes
        // from kRows, not from the tCampo.
        if (c.ClasseValore == -1)
            continue;
        const FieldRule rule = acceptanceRule(i, tipoVeicolo);
        const short esito =
            ControllaCampo(c.Valore, rule.valueClass, rule.length, rule.allowed, rule.required);
        if (esito == esitoValido)
            continue;
        messaggi << MessaggioErrore(esito, c);
        // Failing check-box rows and rows without a control still get a message but are not
        // painted.
        if (c.Tipo == kindText)
            righeTestoErrate << i;
    }
    return int(messaggi.size());
}
