#pragma once
// The full-screen main window: the edition picture and the menu, and the driver of one test through
// the events of the windows it opens.
#include <QPointer>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    QLabel* imgLogo = nullptr;
    QVector<QPushButton*> cmdMnu;
    // The menu buttons; button i is captioned with MCTC text i. Buttons 0 and 3 stay disabled and the
    // last is hidden.
    enum : int {
        menuUnused0 = 0,
        menuSetup = 1,
        menuTest = 2,
        menuUnused3 = 3,
        menuVerification = 4,
        menuRegistry = 5,
        menuAbout = 6,
        menuExit = 7,
        menuHidden = 8,
    };

    // Child windows created for one use; each member receives its window's events.
    QPointer<QWidget> frmPwd;
    QPointer<QWidget> formSetup;
    QPointer<QWidget> formAnagOff;
    QPointer<QWidget> formMctcO;
    QPointer<QWidget> formMctc2;
    QPointer<QWidget> formComm;
    QPointer<QWidget> formEsito;

    quint8 EsitoPwd = 0;

    void Form_Load();
    void ImpostaMenu();
    void AggiornaCaption();
    void DisabilitaPulsanti();
    void RichiediPassword(const QString& pwd);
    void MostraAbout();
    void AvviaMisura();
    void CompilaEsitoFar();
    // Shows the outcome screen of the measurement just completed.
    void MostraEsito();

public slots:
    void cmdMnu_Click(int Index);
    void frmPwd_PwdReady(quint8& newReturn);
    void formSetup_Notifica(short& codice, const QVariant& param);
    void formMctcO_Notifica(short& codice, const QVariant& param);
    void formMctc2_Notifica(short& codice, const QVariant& param);
    void formComm_Notifica(short& codice, const QVariant& param);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Resize();
    void Form_Unload();
    void ApriSetup();
    void AvviaProva();
    // The front window of a test on screen (the outcome screen, the instrument window, a vehicle-data
    // screen, its own or the inbox's, or the inbox); none when no test is on screen.
    QWidget* FinestraProva() const;
    void MostraLogo(const QString& file);
    bool resizing_ = false;
    // A test is starting: the acceptance folder is being listed, or the inbox is loading, and events
    // run meanwhile. A second press of the button then is the same press.
    bool avviaProvaInCorso_ = false;
    // The operator closed the window while a handler let events run: it closes once none runs.
    bool chiusuraInAttesa_ = false;
};
