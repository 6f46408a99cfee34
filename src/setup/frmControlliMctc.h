#pragma once
// The check-levels viewer: the eleven keys of section LivelliMctc of the settings file, nine as a
// choice between two answers and two as text. It stores nothing: both buttons close it, and whatever
// was edited in it is discarded.
#include "widgets/dataWindow.h"

class QLabel;

class frmControlliMctc : public DataWindow<QWidget> {
    Q_OBJECT
public:
    explicit frmControlliMctc(QWidget* parent = nullptr);
    ~frmControlliMctc() override;

    static constexpr int kUltimaRiga = 10;
    // Designed client area and the first label's place, twips of the design screen (scaled).
    static constexpr short kLarghezza = 6600;
    static constexpr short kAltezza = 5700;
    static constexpr short kLblSx = 120;
    static constexpr short kLblAlto = 100;

    // This window's rows 0..10. Buttons: cmd 0 and 1 both close.
    QVector<tCampo>& DescControlli = rows;
    QLabel* lbl1 = nullptr; // heading

    void cmd_Click(int Index) override;

private:
    void Form_Load();
    void ImpostaCampi();
};
