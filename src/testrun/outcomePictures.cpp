#include "testrun/outcomePictures.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Colours of the 16-colour palette.
const QColor kNero(0, 0, 0);
const QColor kGrigioScuro(128, 128, 128);
const QColor kGrigio(192, 192, 192);
const QColor kBianco(255, 255, 255);
const QColor kBlu(0, 0, 128);
const QColor kVerde(0, 128, 0);
const QColor kMarrone(128, 128, 0);
const QColor kGiallo(255, 255, 0);

void stampante(QPainter& p) {
    // Body with its paper slot and a green lamp, the paper tray behind it.
    p.setPen(kNero);
    p.setBrush(kBianco);
    p.drawRect(14, 8, 22, 14);
    p.setBrush(kGrigio);
    p.drawRect(5, 20, 40, 18);
    p.setBrush(kGrigioScuro);
    p.drawRect(9, 38, 32, 4);
    p.drawLine(11, 26, 30, 26);
    p.setBrush(kVerde);
    p.drawRect(37, 24, 4, 3);
}

void foglio(QPainter& p) {
    // A written sheet coming out at the front.
    p.setPen(kNero);
    p.setBrush(kBianco);
    p.drawRect(12, 31, 26, 17);
    p.setPen(kBlu);
    for (int y = 35; y <= 45; y += 3)
        p.drawLine(15, y, 34, y);
}

void freccia(QPainter& p) {
    p.setPen(kNero);
    p.setBrush(kBlu);
    const QPolygon punta({QPoint(4, 25), QPoint(22, 8), QPoint(22, 17), QPoint(45, 17), QPoint(45, 33),
                          QPoint(22, 33), QPoint(22, 42)});
    p.drawPolygon(punta);
}

void porta(QPainter& p) {
    // The frame and the dark opening, the door leaf swung towards the viewer with its knob.
    p.setPen(kNero);
    p.setBrush(kGrigioScuro);
    p.drawRect(10, 4, 28, 42);
    p.setBrush(kNero);
    p.drawRect(13, 7, 22, 39);
    p.setBrush(kMarrone);
    const QPolygon anta({QPoint(35, 7), QPoint(46, 2), QPoint(46, 49), QPoint(35, 46)});
    p.drawPolygon(anta);
    p.setBrush(kGiallo);
    p.drawRect(38, 25, 3, 3);
}

} // namespace

QPixmap DisegnaFiguraEsito(FiguraEsito figura) {
    QPixmap pm(50, 50);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (figura) {
    case FiguraEsito::StampanteFoglio:
        stampante(p);
        foglio(p);
        break;
    case FiguraEsito::Stampante:
        stampante(p);
        break;
    case FiguraEsito::FrecciaSinistra:
        freccia(p);
        break;
    case FiguraEsito::PortaAperta:
        porta(p);
        break;
    }
    return pm;
}
