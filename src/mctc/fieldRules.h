#pragma once
// The 49 rows of an acceptance file that the acceptance inbox shows, and the fixed rule of each row.
#include "base/campo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

constexpr int kLastAcceptanceRow = 48;

// Result codes of one row's check.
enum : short {
    esitoValido = 0,    // valid, or not required and empty
    esitoData = 2,      // not a valid date (MCTC text 94)
    esitoOra = 3,       // not a valid time (MCTC text 96)
    esitoMancante = 5,  // required value missing
    esitoLunghezza = 6, // wrong length
    esitoNonValido = 7, // value not allowed or badly formed
    esitoTarga = 8,     // plate of wrong length
};

struct FieldRule {
    bool required = false;
    short length = 0;
    short valueClass = 0; // 0 text or list, 1 two decimals, 2 date, 3 time, 4 digits, 5 exact length,
                          // 6 year, 7 plate
    QStringList allowed;  // read for class 0 with length 0
};

// Fills rows 0..48 (after InitCampi) with what the acceptance data are: control kind, label, section,
// key, read-only, display format, check-box start state, value class and source file. The layout
// fields are left to the window.
void fillAcceptanceRows(QVector<tCampo>& campi, const QString& fileOrigine);

// The rule of row `riga`; row 19's list depends on the vehicle type (row 18's value).
FieldRule acceptanceRule(int riga, const QString& tipoVeicolo);

// Checks one value against a rule; the last failing test decides. A class outside 0..7 gives 0.
short ControllaCampo(const QString& valore, short classe, short lunghezza, const QStringList& ammessi,
                     bool obbligatorio);

// "Sezione:[<section>] - Campo:<key> - <reason>", or "" for a code without a reason.
QString MessaggioErrore(short codice, const tCampo& riga);

// From the year 1900 on, Gregorian months and leap years.
bool DataValida(short anno, short mese, short giorno);

// Day (characters 1-2), month (3-4) and year (the last four) of a "ddmmyyyy" text, each a whole number,
// form a valid date. The length is not checked.
bool validDateParts(const QString& v);
// A part of an "hhmmss" time as a whole number within 0..max; a part that is no whole number, or a
// negative one, is out of range.
bool timePartInRange(const QString& part, short max);

// Checks rows 0..48 with their current values (a row whose ClasseValore is -1 is passed over). `messaggi`
// gets one message per failing row, in row order; `righeTestoErrate` the failing rows shown in a text box
// (Tipo 1), for the window to paint red (its other text boxes white). Returns the number of failing rows.
int ControllaDati(const QVector<tCampo>& campi, QStringList& messaggi, QList<int>& righeTestoErrate);
