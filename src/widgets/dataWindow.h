#pragma once
// What every data window repeats, written once: its row table and the field engine's controls over it,
// its command buttons, the load (table reset, rows filled, controls created, values shown) and the
// unload (created controls removed once, the window deleted when it closes).
//
// A data window derives from DataWindow<QWidget> or DataWindow<QDialog>, fills `rows` from its own
// constexpr table in fillRows, and keeps only its handlers.
#include "base/campo.h"
#include "widgets/fields.h"
#include "widgets/icons.h"
#include "widgets/windows.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QVector>
#include <QWidget>

#include <span>
#include <type_traits>

class IniSnapshot;

// One row of a data window as its constexpr table declares it: what the row shows and where, in design
// twips.
struct RowSpec {
    short label = -1;              // MCTC text of the row's label; -1 = none
    quint8 kind = 0;               // tipoTesto, tipoCombo, tipoCheck; anything else = no control
    const char* section = nullptr; // nullptr = never read or written
    const char* key = nullptr;
    bool editable = true;
    short left = -1, top = -1; // the control
    short width = -1;          // -1 keeps the designed width
    short labelLeft = -1, labelTop = -1;
};

// How a window turns its design twips into its own: as they are, or scaled to the screen (ScaleX,
// ScaleY).
enum class Scaling { None, Screen };

// Rows 0.. of `rows` from `specs`, one loop: label, kind, section, key, editability, source file and the
// places of the control and its label.
void FillRows(QVector<tCampo>& rows, std::span<const RowSpec> specs, const QString& sourceFile,
              Scaling scaling);

// What a data window does with itself once it has closed.
enum class OnClose {
    Delete, // it goes once no handler beneath lets events run: every opening is a fresh window
    Keep,   // it stays for its holder, which deletes it
};

// The part of a data window that does not depend on its toolkit class.
class DataWindowRows {
public:
    // The table: rows 0..lastRow, reset at every load.
    QVector<tCampo> rows;
    // The control arrays txt, cbo, chk, lbl over the table.
    Controlli* ctl = nullptr;
    // The command buttons, in the order they were added (cmd_0, cmd_1 ...).
    QVector<QPushButton*> cmd;

protected:
    DataWindowRows(QWidget* window, int lastRow);
    virtual ~DataWindowRows() = default;

    // The load: InitCampi, then fill (the window's own rows: sections, keys, kinds, places, lists), then
    // CreaControlli and CaricaValori over rows 0..lastRow. `settings` is the settings file as read for
    // this load; rows whose source file it is read from it, other source files are read once each.
    template <class Fill> void LoadRows(const IniSnapshot& settings, Fill&& fill) {
        InitCampi(rows, lastRow_);
        fill();
        CreaControlli(rows, lastRow_, *ctl);
        LoadValues(settings);
    }
    void LoadValues(const IniSnapshot& settings);

    // Adds command button cmd_n (n = its place in `cmd`): `picture` shown at `shown` pixels beside its
    // caption in `font`; a click runs cmd_Click(n).
    QPushButton* AddButton(const QPixmap& picture, QSize shown, const QFont& font,
                           ButtonCaption caption = ButtonCaption::OneLine);
    // The button's click; the window's own handler.
    virtual void cmd_Click(int Index) = 0;

    // The unload, once: the created controls go (ScaricaControlli), then the window's own unloadMore.
    void Form_Unload();
    virtual void unloadMore() {}
    // The window has unloaded. A handler that let events run (a modal dialog, an exchange) finds the
    // window unloaded, not deleted, when a click handled meanwhile closed it: it stops there.
    bool unloaded() const { return unloaded_; }

    int lastRow() const { return lastRow_; }

private:
    QWidget* window_;
    int lastRow_;
    bool unloaded_ = false;
};

template <class Window> class DataWindow : public Window, public DataWindowRows {
    static_assert(std::is_base_of_v<QWidget, Window>);

public:
    // A dialog's end unloads it too.
    void done(int r) {
        Unloaded();
        Window::done(r);
    }

protected:
    DataWindow(QWidget* parent, int lastRow, OnClose onClose)
        : Window(parent), DataWindowRows(this, lastRow), onClose_(onClose) {
        this->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // Scarica: the window closes (and unloads as any close does).
    void Scarica() { this->close(); }

    void closeEvent(QCloseEvent* event) override {
        // A shown dialog closes through done(); one never shown, or a plain window, closes here.
        if constexpr (std::is_base_of_v<QDialog, Window>)
            Window::closeEvent(event);
        else
            event->accept();
        if (event->isAccepted())
            Unloaded();
    }

private:
    void Unloaded() {
        const bool first = !gone_;
        gone_ = true;
        Form_Unload();
        if (first && onClose_ == OnClose::Delete)
            EventsBeneath::deleteWhenNoneRuns(this);
    }

    OnClose onClose_;
    bool gone_ = false;
};
