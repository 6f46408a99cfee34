#pragma once
// One exchange with the headlamp tester, as the instrument window runs it: the commands of one exchange
// mode sent in order, each reply judged on the first timer tick after its ETX, resends while the
// instrument stays silent, the status texts and the result code.
//
// Nothing here waits or touches a port. Three inputs drive it: Tick (the window's timer), Ricevi (bytes
// read from the port) and Interrompi (the close button). It asks the window to send a frame (invia), to
// (re)start or stop its timer (timerCambiato), and to unload (chiusura); everything to show is readable
// at any time and `mostra` tells when it changed.
#include "testrun/receiver.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

// Exchange modes (the window's ModeService).
enum ModoScambio : quint8 {
    msMisura = 0,         // status poll until "4", then the measurement
    msLeggiStrumento = 1, // status, identity, calibration
    msScriviIdentita = 2, // status, write identity, write operator
    msScriviDefault = 3,  // write identity, write operator, write calibration; no status poll
};

// Result codes the instrument window reports with Notifica.
constexpr short ntfCommOk = 6;
constexpr short ntfCommFallito = 7;

enum class Lampada { Spenta, Bianca, Rossa, Verde };

class Exchange : public QObject {
    Q_OBJECT
public:
    // Timer interval while a reply is awaited, and how long a command may stay unanswered.
    static constexpr int kIntervalloAttesa = 200;
    static constexpr int kAttesaMassima = 2000;
    // Resends allowed in one window, all steps together; one more ends the exchange.
    static constexpr int kRitentativiMassimi = 10;
    // How long each final text stays before the window closes.
    static constexpr int kDurataNessunaRisposta = 4000;
    static constexpr int kDurataErrore = 2000;
    static constexpr int kDurataCompletato = 2000;
    static constexpr int kDurataPortaNonAperta = 4000;

    // Connection state.
    enum StatoCom : quint8 { comInattivo = 0, comInAttesa = 1, comRisposta = 2, comFinito = 3 };

    explicit Exchange(quint8 modeService = msMisura, QObject* parent = nullptr);

    // The part of the window's load before the port opens: title, command list, result 7.
    void Carica();
    // The part after it: with the port open the first command is built and sent (mode 3 first reads
    // the identity to write from the settings file). When the port did not open nothing is sent: the
    // reason shows for 4000 ms and the exchange ends with result 7.
    void Avvia(bool portaAperta, const QString& motivo = {});

    // One timer tick.
    void Tick();
    // Bytes read from the port, in order. Returns the texts of the "Err Rs232" boxes they caused, each
    // cause once (frames too long for the receiver); the caller shows them from its event loop, never
    // from inside the port's notification.
    QStringList Ricevi(QByteArrayView bytes);
    // The operator closed the window: nothing more is sent or judged; the result stays as it is.
    void Interrompi();

    // What the window shows.
    QString testo() const { return testo_; }
    Lampada lampada() const { return lampada_; }
    QString hexTx() const { return hexTx_; }
    QString hexRx() const { return hexRx_; }
    // The decoded reply fields, newest first.
    const QStringList& righeDebug() const { return righe_; }
    int intervallo() const { return intervallo_; }
    bool timerAttivo() const { return timerAttivo_; }

    quint8 ModeService() const { return modo_; }
    quint8 mStatoCom() const { return mStatoCom_; }
    const QByteArray& mPassi() const { return mPassi_; }
    short mPasso() const { return mPasso_; }
    short mUltimoPasso() const { return mUltimoPasso_; }
    quint8 mComando() const { return mComando_; }
    short mTick() const { return mTick_; }
    short mRitentativi() const { return mRitentativi_; }
    short mEsito() const { return mEsito_; }
    QString mTitolo() const { return mTitolo_; }
    const QByteArray& mDati() const { return mDati_; }
    const FrameReceiver& ricevitore() const { return rx_; }
    bool interrotto() const { return interrotto_; }

signals:
    // Send this frame now (the window writes it to the port).
    void invia(const QByteArray& frame);
    // Restart the timer with this interval, or stop it.
    void timerCambiato(int intervallo, bool attivo);
    // Something shown changed.
    void mostra();
    // The final text is set (state 3) with this result; the window closes at the next tick.
    void terminato(short esito);
    // The tick after the final text, outside debug mode: the window unloads itself.
    void chiusura();

private:
    enum class Giudizio { Avanti, Ancora, Errore154, Errore155 };

    void PreparaComando(quint8 passo);
    void InviaComando();
    void ImpostaTimer(int intervallo, bool attivo);
    void Termina(const QString& testo, int durata, short esito);
    void ElaboraRisposta();
    Giudizio Giudica(QByteArrayView frame);
    void Avanza();
    void AggiungiRiga(const QString& riga) { righe_.prepend(riga); }

    quint8 modo_;
    quint8 mStatoCom_ = comInattivo;
    QByteArray mPassi_;
    short mPasso_ = 0;
    short mUltimoPasso_ = 0;
    quint8 mComando_ = 0;
    short mTick_ = 0;
    short mRitentativi_ = 0;
    short mEsito_ = ntfCommFallito;
    QString mTitolo_;
    QByteArray mDati_;
    FrameReceiver rx_;
    bool interrotto_ = false;

    QString testo_;
    Lampada lampada_ = Lampada::Spenta;
    QString hexTx_;
    QString hexRx_;
    QStringList righe_;
    int intervallo_ = kIntervalloAttesa;
    bool timerAttivo_ = false;
};
