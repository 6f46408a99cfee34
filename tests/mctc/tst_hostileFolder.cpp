// Hostile entries in the acceptance folder, a share that others write to: links leading out, dangling
// links, link loops, a pipe swapped in after the listing, a device, a 100 MB file, names with a line
// break or with bytes that are no text. Each goes through the real listing, the readers of the checks and
// the real results write of a test chosen under its name (the results entry being of the same kind). No
// entry may be listed unless it is a regular file of the folder, no read may hang or leave the folder,
// and the results write replaces the folder's entry, never a link's target.
#include "base/files.h"
#include "base/ini.h"
#include "base/state.h"
#include "base/utils.h"
#include "mctc/accChecks.h"
#include "mctc/resultsFile.h"
#include "mctc/visualChecks.h"
#include "support/testShare.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

enum class Voce {
    LinkFuori,
    LinkPendente,
    CicloDiLink,
    PipeDopoElenco,
    Dispositivo,
    Enorme,
    NomeConACapo,
    NomeNonTesto
};

QByteArray Campione() {
    return ReadBytes(SourceFile(QStringLiteral("tests/fixtures/24031501.acc")))
        .replace("Targa=AB123CD", "Targa=SEGRETA");
}

// Writes a file under its name as bytes: a name that is no text has no QString to pass.
bool ScriviGrezzo(const QByteArray& percorso, const QByteArray& dati) {
    const int fd = ::open(percorso.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool ok = fd >= 0 && ::write(fd, dati.constData(), size_t(dati.size())) == dati.size();
    if (fd >= 0)
        ::close(fd);
    return ok;
}

mode_t Tipo(const QByteArray& percorso) {
    struct stat st {};
    return ::lstat(percorso.constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Runs `lavoro` on another thread; when it has not ended in 20 s it is stuck on the pipe, which is
// then opened for writing to let it go, and the result is false.
bool SenzaBlocchi(const std::function<void()>& lavoro, const QByteArray& pipe) {
    auto fatto = std::async(std::launch::async, lavoro);
    if (fatto.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
    fatto.wait();
    if (fd >= 0)
        ::close(fd);
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Voce)

class TestHostileFolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entries_data();
    void entries();
    void namesLongerThanALocalFolderAllows();

private:
    // Puts the hostile entry `nome` of kind `voce` into the folder; `fuori` is outside the folder.
    bool Crea(Voce voce, const QByteArray& nome, const QByteArray& estensione);

    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray cartella_, fuori_;
};

void TestHostileFolder::init() {
    ResetSharedState();
    dir_ = std::make_unique<QTemporaryDir>();
    cartella_ = QFile::encodeName(dir_->filePath(QStringLiteral("DIR_FAR"))) + '/';
    fuori_ = QFile::encodeName(dir_->filePath(QStringLiteral("fuori"))) + '/';
    QDir().mkpath(QFile::decodeName(cartella_));
    QDir().mkpath(QFile::decodeName(fuori_));
    Stato& s = stato();
    s.gCartellaAcc = QFile::decodeName(cartella_);
    s.gModelloAcc = SourceFile(QStringLiteral("dati/ModelloAcc.acc"));
    s.FileIni = dir_->filePath(QStringLiteral("lampavista.ini"));
    s.gModalita = true; // local mode: the acceptance file of a completed test is deleted
    s.StatoCiclo = cicloMisura;
}

void TestHostileFolder::cleanup() {
    // A name that is no text cannot be removed through QDir.
    if (DIR* d = ::opendir(cartella_.constData())) {
        while (const dirent* e = ::readdir(d))
            ::unlinkat(::dirfd(d), e->d_name, 0);
        ::closedir(d);
    }
    dir_.reset();
}

bool TestHostileFolder::Crea(Voce voce, const QByteArray& nome, const QByteArray& estensione) {
    const QByteArray percorso = cartella_ + nome + estensione;
    const QByteArray bersaglio = fuori_ + "bersaglio" + estensione;
    switch (voce) {
    case Voce::LinkFuori:
        return ScriviGrezzo(bersaglio, Campione()) &&
               ::symlink(bersaglio.constData(), percorso.constData()) == 0;
    case Voce::LinkPendente:
        return ::symlink((fuori_ + "nuovo" + estensione).constData(), percorso.constData()) == 0;
    case Voce::CicloDiLink:
        return ::symlink(percorso.constData(), percorso.constData()) == 0;
    case Voce::Dispositivo:
        return ::mknod(percorso.constData(), S_IFCHR | 0600, makedev(1, 5)) == 0; // /dev/zero: endless
    case Voce::Enorme:                                                            // sparse
        return ScriviGrezzo(percorso, Campione()) &&
               ::truncate(percorso.constData(), 100LL * 1024 * 1024) == 0;
    case Voce::PipeDopoElenco: // a regular file now, a pipe once listed
    case Voce::NomeConACapo:
    case Voce::NomeNonTesto:
        return ScriviGrezzo(percorso, Campione());
    }
    return false;
}

void TestHostileFolder::entries_data() {
    QTest::addColumn<Voce>("voce");
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<bool>("elencato");
    // The fault the checks report for the file chosen under that name (0: it reads as the sample).
    QTest::addColumn<int>("errore");
    QTest::newRow("link to a file outside")
        << Voce::LinkFuori << QByteArray("24031599") << false << int(faultUnavailable);
    QTest::newRow("dangling link") << Voce::LinkPendente << QByteArray("24031599") << false
                                   << int(faultUnavailable);
    QTest::newRow("link loop") << Voce::CicloDiLink << QByteArray("24031599") << false
                               << int(faultUnavailable);
    QTest::newRow("pipe swapped in after listing")
        << Voce::PipeDopoElenco << QByteArray("24031599") << true << int(faultUnavailable);
    QTest::newRow("device") << Voce::Dispositivo << QByteArray("24031599") << false << int(faultUnavailable);
    QTest::newRow("100 MB file") << Voce::Enorme << QByteArray("24031599") << true << int(faultTooLarge);
    QTest::newRow("name with a line break") << Voce::NomeConACapo << QByteArray("2403\n599") << true << 0;
    QTest::newRow("name of bytes that are no text") << Voce::NomeNonTesto
                                                    << QByteArray("2403\xff\xfe"
                                                                  "99")
                                                    << false << 0;
}

void TestHostileFolder::entries() {
    QFETCH(Voce, voce);
    QFETCH(QByteArray, nome);
    QFETCH(bool, elencato);
    QFETCH(int, errore);
    const bool creata = Crea(voce, nome, ".acc");
    if (!creata && voce == Voce::Dispositivo)
        QSKIP("no device can be made here (it needs root, and a container may forbid it)");
    QVERIFY(creata);
    WriteBytes(QFile::decodeName(cartella_ + "24031501.acc"), Campione()); // a sound neighbour
    const QByteArray acc = cartella_ + nome + ".acc";

    QString folder = stato().gCartellaAcc;
    QStringList nomi;
    ElencoFile(folder, QStringLiteral("*.acc"), nomi, false, true);
    QCOMPARE(nomi.contains(QFile::decodeName(nome + ".acc")), elencato);
    QVERIFY(nomi.contains(QStringLiteral("24031501.acc")));
    QCOMPARE(nomi.size(), elencato ? 2 : 1);
    if (voce == Voce::NomeNonTesto)
        return; // never listed, so never chosen: no text names it

    if (voce == Voce::PipeDopoElenco) {
        QVERIFY(QFile::remove(QFile::decodeName(acc)));
        QVERIFY(::mkfifo(acc.constData(), 0600) == 0);
    }
    const mode_t tipoAcc = Tipo(acc);
    const QString file = QFile::decodeName(acc);
    stato().gFileAcc = file;

    // Every reader of the chosen file: the structure and syntax checks, the visual checks, the INI
    // lookup the windows use. None may block on the pipe or read the file behind a link.
    int modello = -2, sintassi = -2;
    QVector<ErroreAcc> erroriModello, erroriSintassi;
    QString targa;
    QStringList visivo;
    QVERIFY(SenzaBlocchi(
        [&] {
            modello = ConfrontaConModello(stato().gModelloAcc, file, erroriModello);
            sintassi = ControllaSintassiMctc(file, erroriSintassi);
            LeggiIni(file, QStringLiteral("DatiLibrettoVeicolo"), QStringLiteral("Targa"), targa,
                     RulesFor(file, stato().gCartellaAcc));
            VerificaControlloVisivo(file, visivo);
        },
        acc));
    if (errore == 0) {
        QCOMPARE(sintassi, -1);
        QCOMPARE(targa, QStringLiteral("SEGRETA"));
    } else {
        QCOMPARE(sintassi, 0);
        QCOMPARE(erroriSintassi.first().Errore, quint8(errore));
        QCOMPARE(erroriSintassi.first().Testo, file);
        QCOMPARE(targa, QString()); // nothing of the content behind the entry
        QVERIFY(visivo.isEmpty());
    }
    if (nome == "24031599") { // the name rule holds: the template comparison reads the file too
        QCOMPARE(modello, errore == 0 ? -1 : 0);
        if (errore != 0)
            QCOMPARE(erroriModello.first().Errore, quint8(errore));
    }

    // The results of a test chosen under this name, with the results entry of the same kind.
    const QByteArray far = cartella_ + nome + ".far";
    if (voce == Voce::PipeDopoElenco)
        QVERIFY(::mkfifo(far.constData(), 0600) == 0);
    else if (voce != Voce::NomeConACapo)
        QVERIFY(Crea(voce, nome, ".far"));
    const QByteArray fuoriPrima = ReadBytes(QFile::decodeName(fuori_ + "bersaglio.far"));
    InitCampiFar();
    EsitoFileFar esito;
    QVERIFY(SenzaBlocchi([&] { esito = SalvaEsitoFar(); }, far));
    QVERIFY2(esito.scritto, qPrintable(esito.erroreScrittura));
    QCOMPARE(Tipo(far), mode_t(S_IFREG));
    QCOMPARE(ReadBytes(QFile::decodeName(far)), ContenutoFileFar());
    // Nothing outside the folder was written or created.
    QCOMPARE(ReadBytes(QFile::decodeName(fuori_ + "bersaglio.far")), fuoriPrima);
    QCOMPARE(QDir(QFile::decodeName(fuori_)).entryList(QDir::Files | QDir::System | QDir::Hidden),
             voce == Voce::LinkFuori ? QStringList({"bersaglio.acc", "bersaglio.far"}) : QStringList());
    // Only a regular acceptance file is deleted; any other entry stays as it was.
    QCOMPARE(Tipo(acc), tipoAcc == S_IFREG ? mode_t(0) : tipoAcc);
    QCOMPARE(esito.accEliminato, tipoAcc == S_IFREG);
    // No temporary file is left in the folder.
    QCOMPARE(QDir(QFile::decodeName(cartella_)).entryList(QDir::Hidden | QDir::Files).filter(".tmp"),
             QStringList());
}

void TestHostileFolder::namesLongerThanALocalFolderAllows() {
    // A share may hold names longer than a local folder's 255 bytes: FUSE allows 1 024, and a name of
    // accented letters is two bytes a letter. The poll, the listing and the readers take each whole.
    const QString accentato = QString(300, QChar(0xE8)) + QStringLiteral(".acc");         // 604 bytes
    const QString lunghissimo = QString(1020, QLatin1Char('8')) + QStringLiteral(".acc"); // 1 024 bytes
    const QStringList nomi{accentato, lunghissimo, QStringLiteral("24031501.acc")};
    const QString contenuto = dir_->filePath(QStringLiteral("contenuto"));
    WriteBytes(contenuto, Campione());
    const QString montaggio = dir_->filePath(QStringLiteral("share"));
    TestShare share(montaggio, contenuto, nomi);
    if (!share.cannotHere().isEmpty())
        QSKIP(qPrintable(share.cannotHere()));
    QVERIFY2(share.mounted(), qPrintable(share.error()));

    const QString cartella = montaggio + QLatin1Char('/');
    QStringList firme;
    QCOMPARE(ElencoFileConData(cartella, QStringLiteral("*.acc"), firme), 2);
    for (const QString& nome : nomi)
        QVERIFY2(std::any_of(firme.cbegin(), firme.cend(),
                             [&](const QString& f) { return f.startsWith(nome + QStringLiteral(" - ")); }),
                 qPrintable(nome.left(20)));

    QString folder = cartella;
    QStringList elenco;
    QCOMPARE(ElencoFile(folder, QStringLiteral("*.acc"), elenco, false, true), 2);
    QCOMPARE(QSet<QString>(elenco.cbegin(), elenco.cend()), QSet<QString>(nomi.cbegin(), nomi.cend()));
    stato().gCartellaAcc = cartella;
    for (const QString& nome : nomi) {
        QString targa;
        LeggiIni(cartella + nome, QStringLiteral("DatiLibrettoVeicolo"), QStringLiteral("Targa"), targa,
                 RulesFor(cartella + nome, cartella));
        QCOMPARE(targa, QStringLiteral("SEGRETA"));
    }
}

QTEST_GUILESS_MAIN(TestHostileFolder)
#include "tst_hostileFolder.moc"
