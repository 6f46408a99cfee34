#pragma once
// The instrument window: runs one exchange with the headlamp tester (see exchange.h) over the serial
// port, shows its progress, and reports the result to its holder with Notifica as it unloads: 6 when
// every step completed, 7 when the exchange failed or was closed early.
//
// The holder creates it, connects Notifica, sets ModeService, and shows it modal (exec). The exchange
// starts when the window is first shown. One window serves one exchange.
#include "testrun/exchange.h"

#include <QDialog>
#include <QSet>
#include <QVariant>

class NestedLoops;
class SerialLink;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The activity lamp: a small circle in the window's top left corner.
class LampadaComm : public QWidget {
    Q_OBJECT
public:
    explicit LampadaComm(QWidget* parent = nullptr);
    void imposta(Lampada l);
    Lampada stato() const { return lampada_; }
    QColor colore() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lampada lampada_ = Lampada::Spenta;
};

class frmComm : public QDialog {
    Q_OBJECT
public:
    explicit frmComm(QWidget* parent = nullptr);
    ~frmComm() override;

    // The exchange mode; the holder sets it before the show (the measurement when left alone).
    quint8 ModeService = msMisura;

    QLabel* lbl = nullptr;
    QLabel* lblTx = nullptr;
    QLabel* lblRx = nullptr;
    QListWidget* lstDbg = nullptr;
    QPushButton* cmd = nullptr;
    LampadaComm* shaComm = nullptr;
    QFrame* Shape1 = nullptr;
    QFrame* Shape2 = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* tmrComm = nullptr;
    SerialLink* commApp = nullptr;

    // The exchange of this window (exists from the load on).
    Exchange* exchange() const { return exchange_; }
    short mEsito() const;
    // The receiver state: 0 waiting for STX, 1 inside a frame.
    quint8 bytStsRx() const;

    // Every interval of the windows created from now on is multiplied by `scala` (1 in the program);
    // tests shorten the waiting with it. The exchange still counts ticks as 200 ms each.
    static void ImpostaScalaTempo(double scala);
    static double ScalaTempo();

    // The holder's modal show. The window stays alive until it has returned.
    int exec() override;

    void Form_Load();
    void tmrComm_Timer();
    void cmd_Click();
    void Form_Unload();

signals:
    // Raised once, from the unload: codice is the result (6 or 7), param 0.
    void Notifica(short& codice, const QVariant& param);

public slots:
    // Escape and the window's own close end up here too: every way out unloads the window.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Aggiorna();
    void OnTimerCambiato(int intervallo, bool attivo);
    void OnBytes(const QByteArray& chunk);
    void OnErroreLinea(int evento, const QString& descrizione);
    void AdattaTitolo();
    void SegnalaErrore(const QString& testo);
    void MostraErrori();
    bool BoxInCorso() const;
    void ChiusuraRichiesta();

    Exchange* exchange_ = nullptr;
    double scala_ = 1.0;
    bool caricata_ = false;
    bool scaricata_ = false;
    NestedLoops* cicli_ = nullptr;
    // "Err Rs232" boxes waiting to be shown, the one open, whether a call to show them is on its way, and
    // a close that waits for them.
    QStringList erroriInAttesa_;
    // Causes the operator has already been shown in this window.
    QSet<QString> erroriMostrati_;
    QString erroreAperto_;
    bool mostraInArrivo_ = false;
    // The status the line shows, whole (the line may show it shortened).
    QString testoStato_;
    bool chiusuraInSospeso_ = false;
};
