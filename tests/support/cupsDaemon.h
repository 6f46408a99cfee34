#pragma once
// A CUPS scheduler of the test's own: private configuration, spool and socket in a temporary folder,
// so that printing tests neither need nor disturb a system scheduler, and run as any user (no root
// needed). Its PDF queues end in a backend of its own that turns each job into a PDF file in
// pdfFolder(), named after the job's title. Starting it points this process
// (CUPS_SERVER, CUPS_SERVERROOT, HOME) and the commands run through it at the private scheduler; call
// start() before anything in the process asks CUPS for printers. The scheduler is stopped by stop() or
// the destructor, and dies with the test process if that is killed.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CupsDaemon {
public:
    CupsDaemon();
    ~CupsDaemon();
    CupsDaemon(const CupsDaemon&) = delete;
    CupsDaemon& operator=(const CupsDaemon&) = delete;

    // Points this process at the private scheduler's socket without starting it.
    void useSocket();
    // Starts the scheduler and waits until it answers. False with `error` set otherwise.
    bool start(QString& error);
    void stop();
    bool running() const { return process_.state() == QProcess::Running; }

    // A queue printing to PDF with the cups-pdf driver's description (text kept as real fonts, so
    // pdftotext can read it back) into pdfFolder(); `options` are further "-o" settings such as
    // "PageSize=A0"; `ppd` replaces the driver's own description (see pdfPpd).
    bool addPdfQueue(const QString& name, const QStringList& options, QString& error,
                     const QString& ppd = {});
    bool setDefault(const QString& name, QString& error);
    // Waits until no job is pending on any queue.
    bool waitUntilIdle(int timeoutMs, QString& error);

    // Runs a CUPS command against the private scheduler; false when it fails, with its output in `output`.
    bool run(const QString& program, const QStringList& arguments, QString& output) const;

    QString socketPath() const;
    QString errorLog() const;
    // Where the PDF queues write each job, as "<title>.pdf" (characters other than letters, digits, ".",
    // "_" and "-" become "_"); a file appears there only once it is complete.
    QString pdfFolder() const;
    // The cups-pdf driver's description file.
    static QString pdfPpd();

private:
    QTemporaryDir dir_;
    QProcess process_;
};

// The text of a PDF as pdftotext extracts it (layout kept); `bbox` gives pdftotext's word boxes instead.
QString PdfText(const QString& pdf, bool bbox = false);
