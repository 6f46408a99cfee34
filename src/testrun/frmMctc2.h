#pragma once
// The vehicle-data screen: the vehicle and customer data (editable from VEICOLO in manual mode,
// read-only from the current acceptance file in acceptance mode), the headlamp height and inclination
// and the beam type. Its confirm saves the changed settings rows, stores the height and raises
// Notifica(4, 4); the holder runs the measurement and the outcome inside that raise, and the screen
// unloads when it returns.
#include "base/campo.h"

#include <QVariant>
#include <QVector>
#include <QWidget>

class Controlli;
class QLabel;
class QPushButton;

class frmMctc2 : public QWidget {
    Q_OBJECT
public:
    explicit frmMctc2(QWidget* parent = nullptr);
    ~frmMctc2() override;

    static constexpr int kUltimaRiga = 15;
    enum : short { ntfAvvioMisura = 4 };
    // The elements of cmd.
    enum : int { buttonConfirm = 0, buttonUnused = 1, buttonClose = 2 };

    // This screen's rows 0..15; every screen owns its own table.
    QVector<tCampo> DescMctc2;
    // The control arrays txt, cbo, chk, lbl.
    Controlli* ctl = nullptr;
    QVector<QPushButton*> cmd; // 0 confirm, 1 without function (disabled), 2 close
    QLabel* picSim = nullptr;  // beam-pattern picture
    QLabel* lblFaro = nullptr; // its caption

    void cmd_Click(int Index);
    void txt_KeyPress(int Index, int& KeyAscii);
    void txt_Validate(int Index, bool& Cancel);
    void chk_Click(int Index);

signals:
    void Notifica(short& codice, const QVariant& param);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ImpostaCampi();
    void Form_Resize();
    void Form_Unload();
    void Conferma();
    void Scarica();
    void MostraFaro(bool simmetrico);

    bool ridimensionando_ = false;
    bool scaricato_ = false;
};
