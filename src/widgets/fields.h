#pragma once
// The widget side of the field engine. A data window describes its fields in a table of tCampo rows
// (each window instance owns its table) and hands it to the engine, which creates one control per
// row, reads and shows the values, captions the rows in the current language and removes the
// created controls when the window closes.
#include "base/campo.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;
class QWindow;
class IniSnapshot;

// The four control arrays of a data window: txt (text boxes), cbo (combo boxes), chk (check boxes)
// and lbl (labels). Element 0 of each belongs to the window's design: it is built here, hidden, for
// the window to shape (size, font); the engine creates the further elements as copies of it.
//
// The arrays also give the window the events its handlers expect:
// - txt_KeyPress(Index, KeyAscii) for every character typed into txt(Index); KeyAscii := 0 drops it. A
//   character typed into the box of a row that is not Modificabile is dropped before it reaches the handler.
// - txt_Validate(Index, Cancel) when the focus is about to leave txt(Index) for another control of
//   the same window, by Tab, by a click or by the program. Cancel keeps the focus in the box, and a
//   click that would have taken the focus away reaches nothing. Focus going to another window (a
//   message box, say) is not leaving the box. Before it, the box's text is checked for characters
//   Windows-1252 cannot hold (AnsiOrWarn), in every window, handler or not: such text is refused
//   there, as a Cancel, and txt_Validate is not raised. A locked box is not checked.
// - cbo_KeyPress(Index, KeyAscii) for every character typed into cbo(Index) (Tab excepted); KeyAscii := 0
//   drops it.
// - chk_Click(Index) whenever the value of chk(Index) (unticked, ticked or greyed) changes, by the
//   operator or by the program, once for each change, a change the handler itself makes to its box
//   included; an assignment of the value the box already has raises nothing. Only the program greys
//   a box; the operator's click on a greyed box ticks it.
// - cbo_Click(Index) when the operator picks an entry; the program's selection raises nothing.
//
// The operator's own input marks the row of its control Edited in the row table, when one is given: a
// text typed, pasted or deleted in a box, an entry picked from a list, a click (or Space) on a check box.
// What the program shows in a control, and the focus passing through it, mark nothing.
//
// The arrays watch only their own window: its controls, and its top-level window for the clicks that
// must be refused before the toolkit moves the focus.
class Controlli : public QObject {
    Q_OBJECT
public:
    // `righe`, when given, is the window's row table: the key guard reads its Modificabile flags, and
    // the operator's input marks its rows Edited.
    explicit Controlli(QWidget* finestra, QVector<tCampo>* righe = nullptr);
    ~Controlli() override;

    QWidget* finestra() const { return finestra_; }

    QVector<QLineEdit*> txt;
    QVector<QComboBox*> cbo;
    QVector<QCheckBox*> chk;
    QVector<QLabel*> lbl;

    std::function<void(int Index, int& KeyAscii)> txt_KeyPress;
    std::function<void(int Index, bool& Cancel)> txt_Validate;
    std::function<void(int Index, int& KeyAscii)> cbo_KeyPress;
    std::function<void(int Index)> chk_Click;
    std::function<void(int Index)> cbo_Click;

    // Element n of an array, created as a copy of element 0 when it does not exist yet.
    QLineEdit* Txt(int n);
    QComboBox* Cbo(int n);
    QCheckBox* Chk(int n);
    QLabel* Lbl(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Collega(QLineEdit* box);
    // Follows the top-level QWindow, which exists only once the window is shown and may be re-created.
    void SeguiFinestra();
    bool RigaBloccata(const QLineEdit* box) const;
    // The operator's own input reached `control`: its row is marked Edited.
    void MarkEdited(const QObject* control);
    void Collega(QCheckBox* box);
    // Raises chk_Click when the box's value differs from the one last reported.
    void RiferisciSpunta(QCheckBox* box);
    void Collega(QComboBox* box);
    bool Convalida(QLineEdit* box);
    QWidget* ControlloDaClic(QWidget* target) const;
    bool FiltraMouse(QObject* watched, QEvent* event);
    bool FiltraTastiCombo(QComboBox* combo, QKeyEvent* key);
    void FocusCambiato(QWidget* old, QWidget* now);

    QWidget* finestra_;
    QVector<tCampo>* righe_;
    QPointer<QWidget> alto_;                           // the top-level widget whose QWindow is watched
    QPointer<QWindow> window_;                         // that QWindow, once it exists
    QPointer<QLineEdit> corrente_;                     // the text box holding the focus, its check still due
    QHash<const QCheckBox*, Qt::CheckState> riferito_; // each box's value the handler last heard of
    bool scartaRilascio_ = false;                      // a refused click's release is dropped too
    bool convalidando_ = false;
    bool rimbalzo_ = false; // the focus is being put back into a refused box
};

// The row of a data window that a control shows: its tag, the decimal text of the row index.
QString Tag(const QObject* control);
void ImpostaTag(QObject* control, const QString& tag);
// The row index from the tag; -1 when the control has no tag.
int RigaDi(const QObject* control);

// Creates and places the controls and labels of rows 0..ultimo.
void CreaControlli(QVector<tCampo>& campi, int ultimo, Controlli& frm);
// Reads the values of rows 0..ultimo (loadRowValues, from `ini` and any other source file the rows name)
// and shows them, then ImpostaEtichette.
void CaricaValori(QVector<tCampo>& campi, int ultimo, Controlli& frm, const IniSnapshot& ini);
// Reloads the MCTC texts of the current language and captions the rows' labels.
void ImpostaEtichette(QVector<tCampo>& campi, int ultimo, Controlli& frm);
// Removes the created elements of txt, lbl and cbo; element 0 of each and every check box stay.
void ScaricaControlli(Controlli& frm);
