#pragma once
// The password dialog: asks for the setup password before a guarded action and closes itself on its
// timer, shortly after the right text, after Enter, at once on Esc, or after a pause in typing. It
// reports one result byte through PwdReady as it unloads.
#include <QDialog>
#include <QVector>

class QLineEdit;
class QPushButton;
class QTimer;

class dlgPwd : public QDialog {
    Q_OBJECT
public:
    explicit dlgPwd(QWidget* parent = nullptr);

    enum : quint8 { pwdNessuna = 0, pwdCorretta = 1, pwdErrata = 2 };

    // Set by the opener before the dialog is shown.
    QString PwdCurrent;  // the expected password
    QString PwdTitle;    // the caption
    quint8 PwdType = 0;  // 1: caption in upper case
    bool PwdDbg = false; // fill in the expected password on activation

    // Closing intervals in milliseconds; tests shorten them.
    int IntervalloAttesa = 4000;  // after activation and after the first change
    int IntervalloPausa = 2000;   // after each later change
    int IntervalloConferma = 800; // after the right text or Enter
    int IntervalloAnnulla = 1;    // after Esc

    QLineEdit* txtPwd = nullptr;
    QVector<QPushButton*> cmd;
    QTimer* tmrPwd = nullptr;

    void done(int r) override;

    // A dialog over `holder` asking for `atteso`, captioned with the password text, as the windows
    // that guard an action open it; the holder connects PwdReady and runs it.
    static dlgPwd* PerAzioneProtetta(QWidget* holder, const QString& atteso);

signals:
    void PwdReady(quint8& newReturn);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void txtPwd_Change();
    void RiavviaTimer(int intervallo);

    QString PwdDigitata;
    quint8 ContaModifiche = 0;
    bool caricato_ = false;
    bool scaricato_ = false;
};
