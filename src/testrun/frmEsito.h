#pragma once
// The outcome screen: the verdict band, the headlamp height and beam type of the test, the grid of the
// twelve judged items of the four beams, a print button for the report and a close button. A failed
// outcome beeps once a second while the screen is open when the acoustic alarm is configured.
//
// The holder creates it after the results record has been built and shows it modal (exec); the screen
// reports nothing back and unloads itself when closed.
#include "base/campo.h"

#include <QDialog>
#include <QVector>

class Controlli;
class NestedLoops;
class QLabel;
class QPushButton;
class QTimer;

class frmEsito : public QDialog {
    Q_OBJECT
public:
    explicit frmEsito(QWidget* parent = nullptr);
    ~frmEsito() override;

    static constexpr int kUltimaRiga = 1;
    // The shown rows of DescEsito, and the elements of cmd.
    enum : int { rowHeight = 0, rowBeam = 1 };
    enum : int { buttonClose = 0, buttonPrint = 1, buttonHidden = 2, buttonDisabled = 3 };

    // Rows 0 (height) and 1 (beam type) are shown; the table has 16 rows.
    QVector<tCampo> DescEsito;
    Controlli* ctl = nullptr; // txt, cbo, chk, lbl
    QLabel* lblTitolo = nullptr;
    QVector<QLabel*> lblDes;   // 0 heading of the left panel, 1 heading of the grid
    QVector<QLabel*> lblPar;   // 0-3 column headings, 4-6 row headings
    QVector<QLabel*> lblTab;   // the twelve grid cells, row by row
    QVector<QPushButton*> cmd; // 0 close, 1 print, 2 hidden, 3 disabled
    QTimer* tmrBeep = nullptr;

    // The holder's modal show. The screen stays alive until it has returned.
    int exec() override;

    // 0 closes the screen, 1 prints the report; the others do nothing.
    void cmd_Click(int Index);
    void tmrBeep_Timer();

signals:
    // Raised at every beep of the alarm.
    void Beep();

public slots:
    // Escape and the window's own close unload the screen like its close button.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void ImpostaCampi();
    void MostraRisultati();
    void Form_Resize();
    void Form_Unload();
    void Stampa();
    void Scarica();

    bool scaricato_ = false;
    NestedLoops* cicli_ = nullptr;
};

// Prints the report on the default printer, from the print tables as they stand. False when no page
// went to the printer: no printer, a page the report cannot hold, or a print that failed.
bool StampaRefertoEsito();
