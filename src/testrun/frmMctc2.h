#pragma once
// The vehicle-data screen: the vehicle and customer data (editable from VEICOLO in manual mode,
// read-only from the current acceptance file in acceptance mode), the headlamp height and inclination
// and the beam type. Its confirm saves the changed settings rows, hands the vehicle it shows to the
// report, stores the height and raises Notifica(4, 4); the holder runs the measurement and the outcome
// inside that raise, and the screen unloads when it returns.
#include "widgets/dataWindow.h"

#include <QVariant>

class IniSnapshot;
class QLabel;

class frmMctc2 : public DataWindow<QWidget> {
    Q_OBJECT
public:
    explicit frmMctc2(QWidget* parent = nullptr);
    ~frmMctc2() override;

    static constexpr int kUltimaRiga = 15;
    enum : short { ntfAvvioMisura = 4 };
    // The elements of cmd.
    enum : int { buttonConfirm = 0, buttonUnused = 1, buttonClose = 2 };

    // This screen's rows 0..15; every screen owns its own table.
    QVector<tCampo>& DescMctc2 = rows;
    QLabel* picSim = nullptr;  // beam-pattern picture
    QLabel* lblFaro = nullptr; // its caption

    void cmd_Click(int Index) override;
    void txt_Validate(int Index, bool& Cancel);
    void chk_Click(int Index);

signals:
    void Notifica(short& codice, const QVariant& param);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void ImpostaCampi(const IniSnapshot& impostazioni);
    void Form_Resize();
    void Conferma();
    void MostraFaro(bool simmetrico);
};
