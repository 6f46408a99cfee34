/*
 * Implements the part of a data window that does not depend on its toolkit class. This covers the
 * Controlli engine over the row table, the loading of values, the numbered command buttons wired
 * to cmd_Click and an unload that runs once. FillRows copies a window's constexpr row table into
 * its rows, scaling places to the screen on request.
 */
#include "widgets/dataWindow.h"

#include "base/ini.h"
#include "base/utils.h"
#include "widgets/screen.h"

DataWindowRows::DataWindowRows(QWidget* window, int lastRow) : window_(window), lastRow_(lastRow) {
    // Controlli keeps the address of `rows`, so the table must live in this object for as long as
    // the controls do.
    ctl = new Controlli(window, &rows);
}

void DataWindowRows::LoadValues(const IniSnapshot& settings) {
    CaricaValori(rows, lastRow_, *ctl, settings);
}

QPushButton* DataWindowRows::AddButton(const QPixmap& picture, QSize shown, const QFont& font,
                                       ButtonCaption caption) {
    // The index is the button's place at creation and is captured by value, so cmd_0 still reports
    // 0 after more buttons are added.
    const int index = int(cmd.size());
    QPushButton* b = IconButton(window_, QStringLiteral("cmd_%1").arg(index), picture, shown, font, caption);
    QObject::connect(b, &QPushButton::clicked, window_, [this, index] { cmd_Click(index); });
    cmd.append(b);
    return b;
}

void DataWindowRows::Form_Unload() {
    // Both done and closeEvent can reach here for one closing; the flag keeps the controls from
    // being removed twice.
    if (unloaded_)
        return;
    unloaded_ = true;
    ScaricaControlli(*ctl);
    unloadMore();
}

void FillRows(QVector<tCampo>& rows, std::span<const RowSpec> specs, const QString& sourceFile,
              Scaling scaling) {
    const bool scaled = scaling == Scaling::Screen;
    // -1 means unset and passes through unscaled, so a -1 width still keeps the designed width.
    const auto x = [scaled](short v) { return v == -1 || !scaled ? v : short(ScaleX(v)); };
    const auto y = [scaled](short v) { return v == -1 || !scaled ? v : short(ScaleY(v)); };
    // Stops at the shorter of the two, so extra specs are ignored and extra rows are left as they
    // were.
    for (qsizetype i = 0; i < qsizetype(specs.size()) && i < rows.size(); ++i) {
        const RowSpec& d = specs[i];
        tCampo& c = rows[i];
        c.Etichetta = d.label;
        c.Tipo = d.kind;
        c.Sezione = d.section ? QLatin1String(d.section) : QString();
        c.Chiave = d.key ? QLatin1String(d.key) : QString();
        c.Modificabile = d.editable;
        c.FileOrigine = sourceFile;
        c.Sx = x(d.left);
        c.Alto = y(d.top);
        c.Largh = x(d.width);
        c.EtSx = x(d.labelLeft);
        c.EtAlto = y(d.labelTop);
    }
}
