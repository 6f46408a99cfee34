#pragma once
// The workshop registry: the workshop's name, address, town, telephone/fax and web address from section
// OFFICINA of the settings file, in a small fixed dialog laid out in design twips as they are (no screen
// scaling). Ok writes the rows the operator left, then the current language, and closes; the close
// button writes nothing. The printed report heads with these values.
#include "widgets/dataWindow.h"

class frmAnagOffO : public DataWindow<QWidget> {
    Q_OBJECT
public:
    explicit frmAnagOffO(QWidget* parent = nullptr);
    ~frmAnagOffO() override;

    static constexpr int kUltimaRiga = 4;
    // Client area, twips.
    static constexpr int kLarghezza = 6330;
    static constexpr int kAltezza = 4605;
    // The outer size is the client area plus a single border and a caption: 8 x 27 pixels on the
    // system the layout was drawn for. The toolkit learns the real frame only once the window is
    // shown, and the layout is fixed when the window loads.
    static constexpr int kBordoLargh = 120;
    static constexpr int kBordoAlto = 405;
    static int LarghezzaEsterna() { return kLarghezza + kBordoLargh; }
    static int AltezzaEsterna() { return kAltezza + kBordoAlto; }

    // This window's rows 0..4; every window owns its own table. Buttons: cmd 0 Ok, 1 close without saving.
    QVector<tCampo>& DescAnagOff = rows;

    void cmd_Click(int Index) override;
    void txt_Validate(int Index, bool& Cancel);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void ImpostaCampi();
    void Form_Resize();
    void Salva();
    void MostraLivelli();
};
