#pragma once
// The headlamp tester as the simulator plays it: what it answers to each command frame, with the
// scripted replies and the faults asked for. No I/O here; main.cpp owns the pseudo-terminal.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

class Simulatore {
public:
    Simulatore();

    // Applies one setting, fault or action by name (the command-line option without "--", or the first
    // word of a control line). Returns "" or what was wrong with it.
    QString applica(const QString& nome, const QString& valore);
    // Whether an option takes a value.
    static bool vuoleValore(const QString& nome);

    struct Azione {
        QList<QByteArray> scritture; // written to the line in order, one log line each
        QStringList note;            // events worth a log line
        bool chiudi = false;         // close the line instead of answering
        qint64 diluvio = 0;          // random bytes to send at full speed after the writes
    };
    // What the instrument does on receiving one complete command frame (STX up to its first ETX).
    Azione rispondi(QByteArrayView frame);
    // The "close" action of a control line.
    bool chiusuraRichiesta() const { return closeNow_; }
    // Bytes per write of the replies, 1 ms apart (0: each reply in one write).
    int aGoccia() const { return trickle_; }

    static QString uso();

private:
    QByteArray replyBody(quint8 code, QByteArrayView frame, QStringList& notes, bool& answer);

    QList<QByteArray> statuses_;
    int statusPos_ = 0;
    QList<QByteArray> beams_;
    QList<QByteArray> identity_;
    QByteArray operator_;
    QList<QByteArray> calibration_;
    QMap<int, QByteArray> overrides_;

    int silence_ = 0;
    int badCheck_ = 0;
    QByteArray garbage_;
    int overlong_ = 0;
    int overlongCode_ = -1;
    int closeAfter_ = -1;
    int flood_ = 0;
    int trickle_ = 0;
    bool closeNow_ = false;
};

// Text of an option value as bytes: Windows-1252, with "\xNN" for any byte and "\\" for a backslash.
QByteArray DecodificaTesto(const QString& testo);
// A comma-separated list of such texts ("\x2C" stands for a comma inside an element).
QList<QByteArray> DecodificaLista(const QString& testo);
