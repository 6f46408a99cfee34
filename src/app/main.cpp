// Start-up: one instance per program folder, the settings and language files present, readable and
// within their bound, the options that hold for the whole run, then the main window.
#include "app/frmMain.h"
#include "app/programStart.h"
#include "base/files.h"
#include "base/startup.h"
#include "base/state.h"
#include "widgets/frmMsg.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>

namespace {

// Ends the process at once: no window is unloaded and no handler runs.
[[noreturn]] void TerminaSubito(int code) {
    std::_Exit(code);
}

// The lock lives in the program folder; where that folder cannot be written, in the runtime folder
// under a name derived from the program folder, so two copies of the program never block each other.
std::unique_ptr<QLockFile> BloccaIstanza(const QString& pathApp) {
    auto lock = std::make_unique<QLockFile>(pathApp + QStringLiteral("lampavista.lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() == QLockFile::LockFailedError)
        return nullptr;
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray id =
        QCryptographicHash::hash(pathApp.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    lock = std::make_unique<QLockFile>(runtime +
                                       QStringLiteral("/lampavista-%1.lock").arg(QString::fromLatin1(id)));
    lock->setStaleLockTime(0);
    return lock->tryLock(0) ? std::move(lock) : nullptr;
}

// A file of the program that cannot serve: the message, then the end.
[[noreturn]] void Rifiuta(const QString& messaggio) {
    MostraMsg(kMsgATempo, kMsgModale, false, kColoreSfondo, kMsgDurata, messaggio);
    TerminaSubito(1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Stato& s = stato();

    MisuraSchermo();
    s.DebugMode = false;

    ImpostaPercorsi(QCoreApplication::applicationDirPath());
    const std::unique_ptr<QLockFile> lock = BloccaIstanza(s.PathApp);
    if (!lock)
        TerminaSubito(0);

    // Temporary files of a settings write cut short (a crash, a power cut) are left-overs now.
    RimuoviTemporanei(s.FileIni);
    // The settings file is read once here and handed down.
    const StartupFiles files = OpenStartupFiles(s.FileIni, s.FileLingue, s.FileLingueMctc);
    if (!files.refusal.isEmpty())
        Rifiuta(files.refusal);
    ApplyStartupSettings(files.settings);

    auto* main = new frmMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    CopriSchermo(main);
    main->show();
    return app.exec();
}
