#pragma once
// What the outcome screen shows of the results record: the overall verdict, the beam-type text and the
// twelve cells of the grid (vertical aim, horizontal aim and intensity of the four beams).
#include <QString>

#include <array>

// The record's overall verdict is exactly "R".
bool EsitoRegolare();
// The record's beam type is exactly "#S" (symmetric dipped beam).
bool FascioSimmetrico();

enum class CellColour {
    Unchanged, // the cell keeps its designed text colour
    Green,
    Red,
};

struct OutcomeCell {
    QString Testo;
    CellColour Colore = CellColour::Unchanged;
};

// Cells 0-3 vertical aim, 4-7 horizontal aim, 8-11 intensity; columns dipped right, dipped left, main
// right, main left. Aim cells: "SI" green for exactly "R", otherwise "NO" red. Intensity cells: the
// stored value / 1000 in the user's locale, green strictly between the beam's limits, red otherwise;
// " -" with the colour unchanged for an empty value.
std::array<OutcomeCell, 12> outcomeCells();

// A single-precision number as text in the user's locale: up to seven significant digits, no group
// separators (85 -> "85", 72.5 -> "72.5" or "72,5").
QString NumeroInTesto(float valore);
