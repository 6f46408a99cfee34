/*
 * Draws the command buttons' pictures into transparent pixmaps and builds the buttons that carry
 * them. IconButton picks between the toolkit's own button and WrappedCaptionButton by the caption
 * style, and WrappedCaptionButton paints its own bevel, picture and caption in that order.
 */
#include "widgets/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

// The pixmap is px by px and starts transparent, so an Icona value no case handles comes back as
// an empty transparent square.
QPixmap DisegnaIcona(Icona tipo, int px) {
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is on the 100 grid, pen widths included: at the default px of 50 the
    // scale is 0.5, so a 16-unit pen draws 8 pixels wide.
    p.scale(px / 100.0, px / 100.0); // drawn on a 100 x 100 grid
    switch (tipo) {
    case Icona::Conferma: {
        p.setPen(QPen(QColor(0, 150, 40), 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(16, 54);
        tick.lineTo(40, 78);
        tick.lineTo(86, 22);
        p.drawPath(tick);
        break;
    }
    case Icona::Annulla:
        p.setPen(QPen(QColor(200, 30, 30), 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(22, 22, 78, 78);
        p.drawLine(78, 22, 22, 78);
        break;
    case Icona::Chiudi: {
        p.setPen(QPen(QColor(90, 60, 30), 6));
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(QRectF(14, 10, 44, 80));
        p.setPen(QPen(QColor(20, 80, 170), 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(42, 50, 88, 50);
        QPainterPath head;
        head.moveTo(72, 34);
        head.lineTo(88, 50);
        head.lineTo(72, 66);
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
        break;
    }
    case Icona::Verifica: {
        p.setPen(QPen(QColor(40, 40, 40), 6));
        p.setBrush(QColor(245, 245, 235));
        p.drawEllipse(QRectF(10, 10, 80, 80));
        p.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        // Angles -150, -120, -90, -60 and -30 degrees: five marks 30 degrees apart, symmetric
        // about straight up (-90 in the y-down grid), each from radius 26 to 34.
        for (int i = 0; i <= 4; ++i) { // scale marks on the upper arc
            p.save();
            p.translate(50, 50);
            p.rotate(-90 + (i - 2) * 30);
            p.drawLine(QPointF(26, 0), QPointF(34, 0));
            p.restore();
        }
        p.setPen(QPen(QColor(200, 30, 30), 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 50), QPointF(70, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        // The hub is drawn after the needle so it covers the needle's inner end.
        p.drawEllipse(QRectF(43, 43, 14, 14));
        break;
    }
    case Icona::Neutra:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 160, 160));
        p.drawEllipse(QRectF(25, 25, 50, 50));
        break;
    }
    return pm;
}

QPushButton* IconButton(QWidget* parent, const QString& name, const QPixmap& picture, QSize shown,
                        const QFont& font, ButtonCaption caption) {
    // Both kinds come back as QPushButton; only the Wrapped one paints its caption itself.
    QPushButton* b =
        caption == ButtonCaption::Wrapped ? new WrappedCaptionButton(parent) : new QPushButton(parent);
    b->setObjectName(name);
    b->setFont(font);
    // With a null picture no icon is set and `shown` is ignored.
    if (!picture.isNull()) {
        b->setIcon(QIcon(picture));
        b->setIconSize(shown);
    }
    return b;
}

void WrappedCaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // The picture is never larger than the contents area, and it sits at the area's left edge,
    // centred vertically, one pixel lower.
    const QSize figura = iconSize().boundedTo(area.size());
    const QRect posto(area.left(), area.center().y() - figura.height() / 2 + 1, figura.width(),
                      figura.height());
    icon().paint(&p, posto, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const QRect testo = area.adjusted(figura.width() + kPictureGap, 0, 0, 0);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QString caption = text();
    // A caption that does not fit even on two lines is cut with an ellipsis.
    if (fontMetrics().boundingRect(testo, flags, caption).height() > testo.height())
        caption = fontMetrics().elidedText(caption, Qt::ElideRight, testo.width());
    // A disabled button takes its caption colour from the Disabled palette group.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(testo, flags, caption);
}
