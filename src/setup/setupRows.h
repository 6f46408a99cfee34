#pragma once
// The rows of the setup window: which setting each of its 32 rows shows, how and where, and the rules
// that turn stored settings into the window's initial selections.
#include <QString>

#include <array>

// Where a row's label stands.
enum class LabelPlace : quint8 {
    None,   // no label
    Above,  // above the control, at its left
    Beside, // right of a check box, on its line
    Margin, // at the left margin, on the control's line
};

// One row. Places are design twips of the 1024 x 768 screen, scaled to the screen when the window loads:
// left := ScaleX(left), plus ScaleX(200) for rows in the left margin's column; top := ScaleY(400) +
// ScaleY(top); width, unless -1, := ScaleX(width).
struct RigaSetupFinestra {
    short etichetta;     // MCTC text of the row's label; -1 = none
    quint8 tipo;         // 1 text box, 2 combo box, 4 check box
    const char* sezione; // nullptr = never read or written
    const char* chiave;  // rows 20 and 21: the local-mode key (the window switches it for network mode)
    bool modificabile;   // as the table is built; rows 19-21 follow the acceptance-file mode instead
    bool inMargin;       // left counted from the left margin (ScaleX(200))
    short left;
    short top;
    short width; // -1 keeps the designed width
    LabelPlace label;
};

inline constexpr int kUltimaRigaSetup = 31;

// Rows that the window treats specially.
enum : int {
    rigaOperatore = 5,
    rigaLingua = 6,
    rigaPrimoParametro = 7,
    rigaUltimoParametro = 18,
    rigaPrimoLimite = 11, // 11-14: the luminous-intensity limits, editable once unlocked
    rigaUltimoLimite = 14,
    rigaModalita = 19,
    rigaRisultati = 20,
    rigaDati = 21,
    rigaFileAcc = 22,
    rigaControlloVisivo = 24,
    rigaAllarme = 25,
    rigaAlimentazione = 26,
    rigaAltezzaAuto = 27,
    rigaSblocco = 28,
    rigaCamReset = 29,
    rigaModello = 30,
    rigaPorta = 31,
};

extern const std::array<RigaSetupFinestra, kUltimaRigaSetup + 1> kRigheSetup;

// The rows of DatiStrumento: the instrument's identity (0-4, row i holding element i) and the operator,
// in the order the window fills their boxes.
inline constexpr std::array<int, 6> kRigheDatiStrumento = {1, 0, 2, 3, 4, rigaOperatore};

// The language codes the language row stores, in list order (MCTC texts 81-85).
inline constexpr std::array<const char*, 5> kCodiciLingua = {"it", "fr", "en", "es", "de"};
inline constexpr int kPrimoTestoLingua = 81;
// The serial ports offered: COM1 .. COM20.
inline constexpr int kPorte = 20;

// The list entry of the current language (LinguaSel, upper case): IT 0, FR 1, EN 2, ES 3, DE 4,
// anything else 0.
short IndiceLingua(const QString& linguaSel);
// The list entry of a stored port number: "1" .. "20" select COM1 .. COM20. A missing value, or one
// that is not a whole number from 1 to 20, selects COM1, the first entry.
short IndicePorta(const QString& num);
// A stored flag as the initial state of its check box: a whole number 1 ticks it, 2 greys it; anything
// else (0, another number, a missing or non-numeric value) leaves it unticked.
short StatoSpunta(const QString& valore);
// The MCTC folder keys of a mode row value: "0" is network mode, any other value (also "") local.
struct ChiaviCartelle {
    QString dati;
    QString risultati;
};
ChiaviCartelle ChiaviDiModalita(const QString& valoreModalita);
