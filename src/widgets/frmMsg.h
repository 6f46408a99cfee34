#pragma once
// The program's message box: one text, closing itself after an interval (style 0) or waiting for its
// OK button (style 1). Every notice to the operator goes through MostraMsg.
#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

class frmMsg : public QDialog {
    Q_OBJECT
public:
    explicit frmMsg(QWidget* parent = nullptr);

    bool PrimoPiano = false;
    short Tipo = 0;
    short Intervallo = 0;
    QString Messaggio;
    qint64 Fondo = 0; // kept, not used

    QLabel* lbl = nullptr;
    QLabel* PicMex = nullptr;
    QPushButton* cmd = nullptr;
    QTimer* tmr = nullptr;
    // Holds the label only when its text is taller than the room the box has for it.
    QScrollArea* scr = nullptr;

    // The box currently shown, if any (the shared instance).
    static frmMsg* Corrente();

    void Form_Load();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PlaceOk();
    void KeepFrameOnScreen();
};

constexpr qint64 kColoreSfondo = 0x80000000LL; // the colour value callers pass as Fondo

// Tipo: how the box closes.
constexpr short kMsgATempo = 0; // by itself after Intervallo milliseconds
constexpr short kMsgConOk = 1;  // at its OK button
// Modale.
constexpr int kMsgNonModale = 0; // MostraMsg returns at once
constexpr int kMsgModale = 1;    // MostraMsg returns once the box has closed
// The interval of a notice that closes by itself, milliseconds.
constexpr short kMsgDurata = 2000;

// Shows the message box; with Modale 1 returns only after the box has closed.
void MostraMsg(short Tipo, int Modale, bool PrimoPiano, qint64 Fondo, short Intervallo,
               const QString& Messaggio);

// Writes one key of a settings file for the operator (ScriviIni). When the write fails, the operator is
// told in a message box with the OK button (an MCTC text, the file, the key and the cause) and the result is
// false: the caller must not go on as if the setting had been saved.
bool WriteIniOrWarn(const QString& file, const QString& sezione, const QString& chiave,
                    const QString& valore);
// The message box WriteIniOrWarn shows for a write of `sezione`/`chiave` to `file` that failed with `causa`.
void ImpostazioneNonSalvata(const QString& file, const QString& sezione, const QString& chiave,
                            const QString& causa);

// Tells the operator, in a message box with the OK button, that a folder cannot be read: an MCTC text,
// the folder and the cause (a stale share, an I/O error, a loop of links).
void CartellaNonLeggibile(const QString& cartella, const QString& causa);

// Whether text the operator typed can be kept: the settings file is Windows-1252, and what it holds
// goes on to the instrument, the results file and the report, where a character it cannot hold would
// arrive as "?". Such characters are refused: the operator is told which, in a message box that closes
// by itself, and the result is false.
bool AnsiOrWarn(const QString& testo);
