#pragma once
// Screen helpers shared by the windows: design positions scaled to the screen, the designed font, the
// hourglass.
#include <QFont>

// Design positions in twips of a 15360 x 11520 surface to the actual screen of ScreenW x ScreenH twips
// (halves to even).
int ScaleX(short v);
int ScaleY(short v);

// Arial at `punti` points, bold or regular.
QFont Arial(double punti, bool grassetto);

// The hourglass while it lives; the default pointer again when it goes, also on an early return.
class Clessidra {
public:
    Clessidra();
    ~Clessidra();
    Clessidra(const Clessidra&) = delete;
    Clessidra& operator=(const Clessidra&) = delete;
};
