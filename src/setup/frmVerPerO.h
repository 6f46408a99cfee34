#pragma once
// The periodic verification: the instrument's identity as recorded at its last verification (model,
// make, homologation number, serial number, revision expiry; section LAMPAVISTA of the settings file).
// The operator edits it, moves the revision expiry to one year from today, writes it to the instrument
// and keeps it in the settings file only once the instrument has accepted it ("Ok"), or sends the
// instrument the values already stored ("Default").
//
// Opened after the setup password, modal, by the main menu and by the setup window; each opening loads
// the settings file afresh. It closes itself.
#include "widgets/dataWindow.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QVariant>

#include <functional>

class frmComm;

class frmVerPerO : public DataWindow<QDialog> {
    Q_OBJECT
public:
    explicit frmVerPerO(QWidget* parent = nullptr);
    ~frmVerPerO() override;

    // Shows a freshly loaded window modal over `parent` and returns once it has closed.
    static void MostraModale(QWidget* parent);

    static constexpr int kUltimaRiga = 4;
    // Designed client area, twips; not scaled to the screen. The frame around the rows ends 1300 above
    // the bottom edge and the buttons stand 1200 above it: 4845 high, the frame clears the last box.
    static constexpr int kLarghezza = 6405;
    static constexpr int kAltezza = 4845;
    enum : int { cmdOk = 0, cmdAnnulla = 1, cmdScadenza = 2, cmdDefault = 3 };

    // Today's date for the revision-expiry button; tests set a clock of their own (empty = the system's).
    static void ImpostaOrologio(std::function<QDate()> oggi);

    // Rows 0..4: model, make, homologation number, serial number, revision expiry.
    QVector<tCampo>& DescVerPer = rows;
    // The instrument window of the last exchange.
    QPointer<frmComm> formComm;
    // Whether the last exchange completed; Ok saves only then.
    bool bCommOk = false;

    void cmd_Click(int Index) override;
    void txt_Validate(int Index, bool& Cancel);

public slots:
    void formComm_Notifica(short& codice, const QVariant& param);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void ImpostaCampi();
    void Form_Resize();
    void Ok();
    void ScadenzaTraUnAnno();
    void Salva();
    // Runs one exchange in a new instrument window, modal; its result is in bCommOk. The window may have
    // unloaded meanwhile.
    void Scambia(quint8 modo);
};
