#pragma once
// What the setup window saves, worked out from its rows without a window: the steps of an Ok (which
// settings are written, in which order and with which values, and which actions follow them), the
// identity an operator change sends to the instrument, and the settings an instrument exchange's
// result stores. The window carries these out: it writes, opens the instrument window, raises its
// events.
#include "base/campo.h"
#include "base/state.h"

#include <QString>
#include <QStringList>
#include <QVector>

class IniSnapshot;

// One key of the settings file to write.
struct SettingWrite {
    QString section;
    QString key;
    QString value;
    bool operator==(const SettingWrite&) const = default;
};

// One step of an Ok, in the order it runs.
struct OkStep {
    enum Kind : quint8 {
        Write,            // `write` into the settings file
        SendIdentity,     // the stored identity and operator go to the instrument (IdentityToSend)
        SetFlag,          // stato().*flag := on
        RecomputeFolders, // the MCTC folders follow the flags and the settings file (ImpostaPercorsiMctc)
        NotifyMctcChange, // Notifica(4, 0) to the window's holder
    };
    Kind kind = Write;
    SettingWrite write;
    bool Stato::*flag = nullptr;
    bool on = false;
};

// The steps of an Ok over the setup window's rows (Valore, Modificato, Sezione, Chiave, and the port
// row's list position in Predefinito):
// 1. every modified row with a section, in row order, is written, except the folder rows 20 and 21
//    (the data folder is stored when its box is left). The port row stores its port number ("12" for
//    COM12), so the exchanges of this Ok already use the port chosen in it.
// 2. every modified row from the operator's on runs its action, in row order: the operator sends the
//    identity to the instrument; the mode sets gModalita and recomputes the folders; the
//    acceptance-file box sets gIniFile and notifies; the visual-check, alarm and headlamp-height boxes
//    set their flags; the model stores ModSeriale "1" and notifies. A flag is on for any value but "0".
// Unmodified rows, and rows without a section, add nothing: an Ok without a change plans nothing. Nor
// does a row the operator only passed through while something else stored another value behind the
// window (rowToWrite against `stored`, the settings file as it is now): writing it back would undo that.
// A row he edited himself plans its write and action whatever its value.
QVector<OkStep> PlanSetupOk(const QVector<tCampo>& rows, const IniSnapshot& stored);

// The identity and operator sent to the instrument after an operator change: the stored values of the
// identity rows 0-4 and of the operator, in row order; a missing key gives "".
QStringList IdentityToSend(const IniSnapshot& settings);

// One setting an instrument exchange's result stores, and the setup row whose box shows it (-1: none).
struct ExchangeSetting {
    int row = -1;
    SettingWrite write;
    bool operator==(const ExchangeSetting&) const = default;
};

// What a completed exchange stores, in order: the identity fields it returned (make, model,
// homologation, serial number, revision expiry, then the operator) under the identity rows' keys, then,
// when it holds all ten, the calibration under kCalibrationKeys. A read (`read`) leaves the reply's
// check character as a last element after the fields of each list; it is not a field, so an identity
// without the operator leaves the operator as it is.
QVector<ExchangeSetting> SettingsFromExchange(bool read, const QStringList& identity,
                                              const QStringList& calibration);
