#pragma once
// The setup window: the instrument's identity (shown), the operator, the language, the judgement
// parameters (the intensity limits behind the setup password), the MCTC options and folders, the
// instrument model and the serial port, as 32 rows of the field engine over the settings file.
//
// Ok writes the changed rows, runs their actions (the operator is also written to the instrument,
// the MCTC flags change), raises Notifica(1) and unloads the window. A language pick raises
// Notifica(2) at once; Ok raises Notifica(4) for a changed acceptance-file mode or instrument model.
// The instrument exchanges and the password dialog run modal inside the handlers that open them.
#include "setup/setupSave.h"
#include "widgets/dataWindow.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

class IniSnapshot;
class QLabel;
class dlgPwd;
class frmComm;

class frmSetupO : public DataWindow<QWidget> {
    Q_OBJECT
public:
    explicit frmSetupO(QWidget* parent = nullptr);
    ~frmSetupO() override;

    enum : short { ntfChiusura = 1, ntfCambioLingua = 2, ntfCambioMctc = 4 };

    // This window's rows 0..31; every window owns its own table. Buttons: cmd 0 Ok, 1 periodic
    // verification.
    QVector<tCampo>& DescSetup = rows;
    QVector<QLabel*> lblDes; // headings over the dipped-beam and main-beam columns

    quint8 EsitoPwd = 0;
    QPointer<frmComm> formComm;
    QPointer<dlgPwd> frmPwd;

    void cmd_Click(int Index) override;
    void chk_Click(int Index);
    void cbo_Click(int Index);
    void cbo_KeyPress(int Index, int& KeyAscii);
    void txt_Validate(int Index, bool& Cancel);

public slots:
    void formComm_Notifica(short& codice, const QVariant& param);
    void frmPwd_PwdReady(quint8& newReturn);

signals:
    void Notifica(short& codice, const QVariant& param);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Form_Load();
    // The rows from the table, their lists and first selections from the settings as this load read them.
    void ImpostaCampi(const IniSnapshot& ini);
    void Form_Resize();
    void Form_Click();
    // Three flag boxes are disabled and the identity and operator boxes show the stored values, as the
    // load read them, or, after an exchange, as the settings file holds them now.
    void AggiornaDatiStrumento();
    void AggiornaDatiStrumento(const IniSnapshot& ini);
    void DisabilitaSpunte();
    void RichiediPassword(const QString& atteso);
    // The window went, or unloaded, while a handler let events run (an Ok clicked as a dialog closed).
    bool Chiusa(const QPointer<frmSetupO>& self) const;
    void Ok();
    // A new instrument window runs one exchange modal; returns when it has closed.
    void AvviaScambio(quint8 modo);
    void SbloccaCartelle(bool sblocca);
    void SbloccaLimiti(bool sblocca);
    void MostraRiga(int riga, const QString& testo);
    // Writes one setting; a failed write is reported to the operator, once for each cause, and the
    // result is false.
    bool Salva(const QString& sezione, const QString& chiave, const QString& valore);
    // Whether `fatto` (a failure and its cause) is told for the first time since the window opened; a
    // stored value the operator did not change is not reported again at every button.
    bool PrimaVolta(const QString& fatto);
    // Writes the settings an exchange's result left pending, in order; stops at a failed write. The rows
    // that show them are then read again (Rileggi).
    void SalvaInSospeso();
    // Rows whose keys something stored behind the window's copy (an exchange, the verification) take,
    // and show, what the settings file now holds, as a load gives it: Ok writes them back, or sends them
    // to the instrument, only when the operator edits them after this.
    void Rileggi(const QList<int>& righe);

    // Settings that the instrument window's result asks for, written once that window has gone.
    QVector<ExchangeSetting> inSospeso_;
    // The failures told to the operator.
    QSet<QString> segnalati_;
};
