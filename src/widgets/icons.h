#pragma once
// The small pictures the command buttons carry, drawn here.
#include <QPixmap>

enum class Icona {
    Conferma, // a green tick
    Annulla,  // a red cross
    Chiudi,   // an arrow leaving through a door
    Neutra,   // a grey disc, for a button without a function
    Verifica, // a measuring dial with its needle, for the instrument's verification
};

QPixmap DisegnaIcona(Icona tipo, int px = 50);

#include <QPushButton>

class QWidget;

// A command button that shows its picture at the left and its caption beside it, wrapped onto two
// lines when one is too narrow.
class WrappedCaptionButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    // Room between the picture and the caption, pixels.
    static constexpr int kPictureGap = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// How a command button lays out its caption beside its picture.
enum class ButtonCaption {
    OneLine, // the toolkit's own: picture and caption centred together on one line
    Wrapped, // picture at the left, caption beside it wrapped onto two lines when one is too narrow
};

// A command button of `parent` named `name` with `picture` shown at `shown` pixels beside its caption,
// in `font`. A null picture gives a caption-only button. Every window's command buttons come from here.
QPushButton* IconButton(QWidget* parent, const QString& name, const QPixmap& picture, QSize shown,
                        const QFont& font, ButtonCaption caption = ButtonCaption::OneLine);
