#pragma once
// Judgement settings of a headlamp test (the four luminous-intensity limits, the symmetric-beam flag,
// the setup password) and the reader that turns a settings section into labelled rows for the report.
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One row of a settings section: its label (a general text), the key's value ("" when absent), the key.
struct RigaSetup {
    QString Etichetta;
    QString Valore;
    QString Chiave;
};

// Limits used when the settings file has no usable value. Units: the instrument's reading times 100.
constexpr qint32 kLuxMaxAbbPredefinito = 150000;
constexpr qint32 kLuxMaxAnabPredefinito = 90000;
constexpr qint32 kLuxMinAbbPredefinito = 20000;
constexpr qint32 kLuxMinAnabPredefinito = 3750;

struct Limiti {
    // "Abb" is the main beam, "Anab" the dipped beam. Zero until LeggiParametri first runs.
    qint32 LuxMaxAbb = 0;
    qint32 LuxMaxAnab = 0;
    qint32 LuxMinAbb = 0;
    qint32 LuxMinAnab = 0;
    quint8 Simmetrico = 0; // 1: the vehicle's dipped beam is symmetric
    QString PwdSetup;      // setup password in clear
    QString SepDecimale;   // the locale's decimal separator as last read
    // Work table filled by LeggiSezione for the report tables.
    QVector<RigaSetup> RigheSetup;
};

Limiti& limiti();
void ReimpostaLimiti();

class IniSnapshot;

// Reloads SepDecimale, PwdSetup, Simmetrico and the four limits from the settings file as read into
// `impostazioni`. Called before every judgement with a snapshot taken then, so a value changed in the
// setup applies to the next test without a restart.
void LeggiParametri(const IniSnapshot& impostazioni);

// Replaces `righe` with the rows of "OFFICINA", "LAMPAVISTA" or "VEICOLO" (exact names) of the settings
// in `impostazioni`, each labelled with its general text from `testiGen`; any other name gives one empty
// row. Returns the index of the last row.
short LeggiSezione(const IniSnapshot& impostazioni, const QStringList& testiGen, const QString& sezione,
                   QVector<RigaSetup>& righe);

// The value of `testo` when it is a finite number under the user's locale (blanks around it allowed,
// also signs, group separators and exponents as the locale reads them); nothing otherwise.
std::optional<double> NumeroLocale(const QString& testo);
