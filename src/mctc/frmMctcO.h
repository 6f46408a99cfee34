#pragma once
// The acceptance inbox: the acceptance files waiting in the acceptance folder, each with its plate,
// kept current by looking at the folder every 2 s. Picking a file shows its booking and vehicle data
// read-only and validates it (structure, line syntax, field rules, visual checks when configured);
// the errors go to a message box, a valid file enables proceed. The network may rewrite a file after it
// was validated: a poll, or proceed, that finds it changed withdraws the validation. Proceed opens the
// vehicle-data screen for the validated file and closes the window; the object stays alive and passes
// the screen's confirmation on (Notifica 4, 4).
#include "base/files.h"
#include "mctc/accChecks.h"
#include "mctc/fieldRules.h"
#include "widgets/dataWindow.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

class NestedLoops;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class frmMctc2;

// One waiting acceptance file, as row i of the list shows it.
struct FileAccInAttesa {
    QString NomeAcc;     // the file name without folder, in upper case
    QString Targa;       // [DatiLibrettoVeicolo] Targa, empty when missing
    QString NomeSuDisco; // the name as the folder holds it: file names are case-sensitive here
};

class frmMctcO : public DataWindow<QWidget> {
    Q_OBJECT
public:
    explicit frmMctcO(QWidget* parent = nullptr);
    ~frmMctcO() override;

    static constexpr int kUltimaRiga = kLastAcceptanceRow;
    static constexpr int kIntervalloPoll = 2000; // ms
    enum : short { ntfAvvioMisura = 4 };
    // The elements of cmd and lblDes.
    enum : int { buttonProceed = 0, buttonExit = 1 };
    enum : int { headingFiles = 0, headingPlates = 1 };

    // This window's rows 0..48 of the acceptance data.
    QVector<tCampo>& DescMctcO = rows;
    QListWidget* lstAuto = nullptr;
    QVector<QLabel*> lblDes;  // 0 over the file names, 1 over the plates
    QTimer* tmrLst = nullptr; // the folder poll; its interval may be changed
    QPointer<frmMctc2> formMctc2b;

    QVector<FileAccInAttesa> mFileAcc;
    bool mOccupato = false; // a chosen file is being loaded and validated: the poll waits
    QStringList mElencoPrec;
    QString mContaPrec = QStringLiteral("-1");

    // Diagnostics of the last validation.
    QVector<ErroreAcc> gErroriModello;
    QVector<ErroreAcc> gErroriSintassi;
    QStringList mErroriDati;
    QStringList mErroriVisivo;

    // The file that passed the last validation; proceed uses it, whatever row a later rebuild
    // highlights. Empty when the last validation failed or was withdrawn.
    QString FileValidato() const { return fileValidato_; }

    void cmd_Click(int Index) override;
    void lstAuto_Click();
    void tmrLst_Timer();
    // Judges the file (mctc/acceptanceVerdict.h), keeps what each check found, paints the text boxes
    // and fills `testo`; returns verdictValid, verdictStructure or verdictData.
    short VerificaFileAcc(const QString& file, QString& testo);

signals:
    void Notifica(short& codice, const QVariant& param);

public slots:
    void formMctc2b_Notifica(short& codice, const QVariant& param);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The poll stops with the window; the object lives on to relay.
    void unloadMore() override;

private:
    void Form_Load();
    void ImpostaCampi();
    void Form_Resize();
    // Rebuilds the list; the file of row `riga` (-1: none) stays highlighted wherever it now stands,
    // and nothing is highlighted once it has gone.
    void AggiornaLista(short riga);
    // The row listing the file of that name on disk, -1 when none does.
    int RigaDelFile(const QString& nomeSuDisco) const;
    int ElencaFileAcc(const QString& cartella, QVector<FileAccInAttesa>& elenco);
    QString LeggiTarga(const QString& file) const;
    int RigaSelezionata() const;
    void ColoraRighe(const QList<int>& righeErrate);
    // Whether the validated file is still as its check read it; when it is not (rewritten, replaced,
    // gone or not to be looked at) the validation is withdrawn and proceed turns off.
    bool ValidazioneValida();
    void RitiraValidazione();

    QString fileValidato_;
    EntryLook firmaValidata_;  // the validated file as it stood before its check read it
    bool aggiornando_ = false; // the list is being rebuilt (events run meanwhile)
    bool scaricato_ = false;
    // Its message box and its relay (the whole measurement) run nested: the inbox outlives them.
    NestedLoops* cicli_ = nullptr;
};
