#pragma once
// One row of a data window: which value it shows, where it comes from, how it is shown and checked.
// The windows keep one table of rows each and reset it with InitCampi at every load.
#include <QString>
#include <QStringList>
#include <QVector>

class IniSnapshot;

// The control kinds of tCampo::Tipo.
enum : quint8 { tipoTesto = 1, tipoCombo = 2, tipoCheck = 4 };

struct tCampo {
    short Etichetta = -1; // MCTC text number of the row's label; -1 = no label
    QString Valore;       // the value, as read or as edited
    QString Letto;        // the value its file held when the window last read the row
    quint8 Tipo = 0;      // control kind: tipoTesto, tipoCombo, tipoCheck; anything else = none
    short IndiceCtl = -1; // index of the control element created for the row
    QString Sezione;      // INI section of the value
    QString Chiave;       // INI key of the value; empty = not read
    bool Modificabile = true;
    bool Modificato = false;   // only changed rows are saved
    bool Edited = false;       // the operator typed in the row, picked from its list or clicked its box
                               // since the window last loaded it
    quint8 EtichettaSegue = 0; // 1 = the label's enabled state follows Modificabile
    QStringList Lista;         // combo-box items
    short Predefinito = 0;     // combo box: index of the item shown; check box: 0, 1 ticked, 2 greyed
    short ClasseValore = -1;   // acceptance rows: -1 = no rule applies
    short Formato = -1;        // text box display: -1 none, 0 date, 1 time
    QString FileOrigine;       // INI-format file the value is read from
    short Sx = -1;             // control left, twips
    short Alto = -1;           // control top, twips
    short Largh = -1;          // control width, twips; -1 = keep the designed width
    short EtSx = -1;           // label left, twips
    short EtAlto = -1;         // label top, twips
};

// Rows 0..ultimo get the starting values above; Lista is left as it was. Nothing when ultimo < 0.
// The table grows when it holds fewer rows than ultimo + 1.
void InitCampi(QVector<tCampo>& campi, int ultimo);

// The values of rows 0..ultimo: a row that names a key and a source file gets the key's value from that
// file, as LeggiIni would; every other row becomes empty. Rows whose source file is the one `ini` was
// read from are answered by it; any other source file is read once, by the rules RulesFor (files.h)
// gives it against the acceptance folder `cartellaAcc`.
void loadRowValues(QVector<tCampo>& campi, int ultimo, const IniSnapshot& ini, const QString& cartellaAcc);

// Whether a save writes the row back: its box was left (Modificato) and it names a section. A row the
// operator edited himself is always written, whatever its value: setting it back to what was loaded is
// his change too. A row the focus only passed through is not written when that would undo what
// something else stored behind the window (an instrument exchange, another window): it still holds the
// value last loaded, and the file, as `now` read it, holds another.
bool rowToWrite(const tCampo& c, const IniSnapshot& now);

// The window itself stored `value` under the row's key (a save, a value blanked as the window opens): it
// counts as the value loaded from then on, so a later save never takes it for someone else's.
void storedByWindow(tCampo& c, const QString& value);
