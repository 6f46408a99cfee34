#pragma once
// The pictures of the outcome screen's buttons, drawn here: 50 x 50 pixels in the colours of the
// classic 16-colour palette.
#include <QPixmap>

enum class FiguraEsito {
    StampanteFoglio, // a printer with a sheet coming out: print the report
    Stampante,       // a printer
    FrecciaSinistra, // a left-pointing arrow
    PortaAperta,     // an open door: close the screen
};

QPixmap DisegnaFiguraEsito(FiguraEsito figura);
