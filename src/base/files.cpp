/*
 * Wraps POSIX calls for the file layer. Reads open a path once with apriRegolare, check the opened
 * descriptor with fstat and pull its bytes with leggiFino, so the size and kind tested are those
 * of the file actually read. ScriviFileAtomico clears stale temporaries, creates a fresh one named
 * by nomeTemporaneo, fills and syncs it and renames it over the target; NomeTemporaneoDi
 * recognises exactly those names through kLettereCasuali. Errors travel as text through the
 * optional errore pointer.
 */
#include "base/files.h"

#include "base/ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Turns an errno value into Qt's readable message for it, the text the failures below hand back.
QString causa(int err) {
    return qt_error_string(err);
}

void imposta(QString* errore, const QString& testo) {
    if (errore)
        *errore = testo;
}

// Opens for reading without blocking; only a regular file is kept open. -1 with the cause otherwise.
int apriRegolare(const QString& percorso, bool seguiCollegamenti, struct stat& st, QString* errore) {
    if (percorso.isEmpty()) {
        imposta(errore, causa(ENOENT));
        return -1;
    }
    // O_NONBLOCK keeps open from waiting for a writer when the name is a FIFO; O_NOCTTY keeps a
    // terminal from becoming the controlling one; O_CLOEXEC keeps the descriptor out of child
    // processes.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!seguiCollegamenti)
        flags |= O_NOFOLLOW;
    const QByteArray nome = QFile::encodeName(percorso);
    int fd;
    do {
        fd = ::open(nome.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // O_NOFOLLOW on a link fails with ELOOP: say what it is.
        imposta(errore,
                errno == ELOOP && !seguiCollegamenti ? QStringLiteral("symbolic link") : causa(errno));
        return -1;
    }
    // The check runs on the descriptor, not the name, so an entry swapped after open cannot pass;
    // st also serves the callers' size checks.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        imposta(errore, QStringLiteral("not a regular file"));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `massimo` bytes; false on a read error (what was read stays in `dati`).
bool leggiFino(int fd, qint64 massimo, QByteArray& dati, QString* errore) {
    char blocco[65536];
    while (dati.size() < massimo) {
        // Each read asks for the smaller of the block and what remains: with massimo 1048577 that
        // is sixteen reads of 65536 bytes, then one of a single byte.
        const qint64 chiesti = std::min<qint64>(qint64(sizeof blocco), massimo - dati.size());
        const ssize_t n = ::read(fd, blocco, size_t(chiesti));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            imposta(errore, causa(errno));
            return false;
        }
        if (n == 0)
            break;
        dati.append(blocco, n);
    }
    return true;
}

QString troppoGrande(qint64 limite) {
    return QStringLiteral("larger than %1 bytes").arg(limite);
}

QString cartellaDi(const QString& percorso) {
    return QDir::cleanPath(QFileInfo(percorso).path());
}

// The file a settings write replaces: a link is followed to its end, as an installer may link the
// settings file elsewhere. A loop of links is left as it is (the write then fails).
QString destinazione(const QString& path) {
    QFileInfo info(path);
    // symLinkTarget gives an absolute path, so each hop resolves on its own; at most 40 hops are
    // followed.
    for (int i = 0; i < 40 && info.isSymLink(); ++i)
        info = QFileInfo(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

constexpr int kLettereCasuali = 6;

QString nomeTemporaneo(const QString& nome) {
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString casuale;
    for (int i = 0; i < kLettereCasuali; ++i)
        casuale += QLatin1Char(alfabeto[QRandomGenerator::global()->bounded(int(sizeof alfabeto) - 1)]);
    return QLatin1Char('.') + nome + QLatin1Char('.') + casuale + QStringLiteral(".tmp");
}

bool scriviTutto(int fd, const QByteArray& data) {
    qsizetype fatto = 0;
    while (fatto < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + fatto, size_t(data.size() - fatto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fatto += n;
    }
    return true;
}

} // namespace

Presence PathPresence(const QString& percorso, QString* errore) {
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat st {};
    if (::stat(nome.constData(), &st) == 0)
        return Presence::Present;
    const int err = errno;
    if (err == ENOENT)
        return Presence::Absent;
    imposta(errore, causa(err));
    return Presence::Unknown;
}

EntryLook LookAtEntry(const QString& percorso) {
    struct stat st {};
    // lstat describes the link itself; on failure the default EntryLook, size -1, is returned.
    if (::lstat(QFile::encodeName(percorso).constData(), &st) != 0)
        return {};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
            qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
}

ReadRules RulesFor(const QString& percorso, const QString& acceptanceFolder) {
    // Both sides are cleaned before a textual comparison, so "acc/" and "acc" match, but links are
    // not resolved and a file in a subfolder of the acceptance folder gets the settings rules.
    if (!acceptanceFolder.isEmpty() && cartellaDi(percorso) == QDir::cleanPath(acceptanceFolder))
        return kAcceptanceRules;
    return kSettingsRules;
}

ReadResult ReadRegularFile(const QString& percorso, QByteArray& dati, ReadRules regole, QString* errore) {
    dati.clear();
    struct stat st {};
    const int fd = apriRegolare(percorso, regole.followLinks, st, errore);
    if (fd < 0)
        return ReadResult::Unreadable;
    // The size check precedes any read, so an oversized file costs no reading.
    if (regole.limit >= 0 && st.st_size > regole.limit) {
        imposta(errore, troppoGrande(regole.limit));
        ::close(fd);
        return ReadResult::TooLarge;
    }
    // The file may grow after fstat: one byte beyond the bound tells.
    const qint64 massimo = regole.limit >= 0 ? regole.limit + 1 : std::numeric_limits<qint64>::max();
    dati.reserve(qsizetype(st.st_size));
    const bool ok = leggiFino(fd, massimo, dati, errore);
    ::close(fd);
    if (!ok)
        return ReadResult::Unreadable;
    // Example: limit 1048576 gives massimo 1048577; if all 1048577 bytes arrive, the file grew
    // past the bound and the bytes are dropped.
    if (regole.limit >= 0 && dati.size() > regole.limit) {
        dati.clear();
        imposta(errore, troppoGrande(regole.limit));
        return ReadResult::TooLarge;
    }
    return dati.isEmpty() ? ReadResult::Empty : ReadResult::Read;
}

ReadResult ReadFileStart(const QString& percorso, qint64 n, QByteArray& dati, ReadRules regole) {
    dati.clear();
    struct stat st {};
    const int fd = apriRegolare(percorso, regole.followLinks, st, nullptr);
    if (fd < 0)
        return ReadResult::Unreadable;
    dati.reserve(qsizetype(std::min<qint64>(n, st.st_size)));
    const bool ok = leggiFino(fd, n, dati, nullptr);
    ::close(fd);
    if (!ok)
        return ReadResult::Unreadable;
    return dati.isEmpty() ? ReadResult::Empty : ReadResult::Read;
}

bool EliminaFileRegolare(const QString& percorso, QString* errore) {
    const QByteArray nome = QFile::encodeName(percorso);
    struct stat st {};
    // lstat, not stat: the kind tested is that of the entry itself, so a link to a regular file is
    // refused.
    if (::lstat(nome.constData(), &st) != 0) {
        imposta(errore, causa(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        imposta(errore, QStringLiteral("not a regular file"));
        return false;
    }
    // unlink removes the entry itself, also if it was swapped for a link meanwhile.
    if (::unlink(nome.constData()) != 0) {
        imposta(errore, causa(errno));
        return false;
    }
    return true;
}

bool NomeTemporaneoDi(const QString& nome, const QString& file) {
    const QString inizio = QLatin1Char('.') + QFileInfo(file).fileName() + QLatin1Char('.');
    const QString fine = QStringLiteral(".tmp");
    // Example: for file "a.ini" the prefix ".a.ini." has 7 characters, so only names of 7 + 6 + 4
    // = 17 characters can match.
    if (nome.size() != inizio.size() + kLettereCasuali + fine.size() || !nome.startsWith(inizio) ||
        !nome.endsWith(fine))
        return false;
    for (qsizetype i = inizio.size(); i < inizio.size() + kLettereCasuali; ++i) {
        const QChar c = nome.at(i);
        // The 0x80 test restricts isLetterOrNumber to ASCII, matching the alphabet nomeTemporaneo
        // draws from.
        if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

int RimuoviTemporanei(const QString& file) {
    DIR* dir = ::opendir(QFile::encodeName(cartellaDi(file)).constData());
    if (!dir)
        return 0;
    int rimossi = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.' || !NomeTemporaneoDi(QFile::decodeName(e->d_name), file))
            continue;
        struct stat st {};
        // fstatat with AT_SYMLINK_NOFOLLOW and unlinkat work relative to the open folder, so a
        // matching link or folder is left and only regular files are counted.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(::dirfd(dir), e->d_name, 0) == 0)
            ++rimossi;
    }
    ::closedir(dir);
    return rimossi;
}

bool ScriviFileAtomico(const QString& path, const QByteArray& data, QString* error,
                       Collegamento collegamento) {
    const QString target = collegamento == Collegamento::Segui ? destinazione(path) : path;
    const QFileInfo info(target);
    const QString cartella = info.path() + QLatin1Char('/');
    // Stale temporaries are cleared before the new one exists, so the new file is never among
    // those removed.
    RimuoviTemporanei(target);

    // The new file keeps the permissions of the one it replaces.
    struct stat prima {};
    const QByteArray nomeTarget = QFile::encodeName(target);
    // Only an existing regular file lends its mode; otherwise the temporary keeps 0666 as reduced
    // by the umask.
    const bool esiste = ::lstat(nomeTarget.constData(), &prima) == 0 && S_ISREG(prima.st_mode);

    // O_EXCL never opens an existing entry, a link included: the temporary file is always new.
    QByteArray nomeTemp;
    int fd = -1;
    // Only a name clash (EEXIST) draws a new name, up to 100 times; any other error stops at once.
    for (int tentativi = 0; fd < 0 && tentativi < 100; ++tentativi) {
        nomeTemp = QFile::encodeName(cartella + nomeTemporaneo(info.fileName()));
        fd = ::open(nomeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        imposta(error, causa(errno));
        return false;
    }
    // The errno passed in is evaluated before close and unlink run, as they could change it.
    auto fallito = [&](int err) {
        ::close(fd);
        ::unlink(nomeTemp.constData());
        imposta(error, causa(err));
        return false;
    };
    // The mask 07777 keeps the permission bits with setuid, setgid and sticky, and drops the
    // file-type bits.
    if (esiste && ::fchmod(fd, prima.st_mode & 07777) != 0)
        return fallito(errno);
    if (!scriviTutto(fd, data) || ::fsync(fd) != 0)
        return fallito(errno);
    // A failing close can still report a lost write, so it is checked like the writes and the
    // temporary removed.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(nomeTemp.constData());
        imposta(error, causa(err));
        return false;
    }
    // rename replaces the entry itself: a link there is replaced, its target never written.
    if (::rename(nomeTemp.constData(), nomeTarget.constData()) != 0) {
        const int err = errno;
        ::unlink(nomeTemp.constData());
        imposta(error, causa(err));
        return false;
    }
    // The rename itself reaches the disk with the folder; a share that cannot sync a folder still
    // holds a whole file under the name.
    if (const int dirFd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool EsistePercorso(const QString& percorso, int attributi) {
    if (percorso.isEmpty())
        return false;
    const QFileInfo info(percorso);
    // Any attributi other than kAttrCartella, kAttrNormale included, asks for a normal file.
    if (attributi == kAttrCartella)
        return info.isDir();
    return info.isFile() && !info.isHidden();
}

qint64 LeggiFile(const QString& percorso, QString& testo, ReadRules regole) {
    QByteArray data;
    // Empty, Unreadable and TooLarge all return -1; the prefix reading of the rules is not used
    // here, so an oversized file gives nothing.
    if (ReadRegularFile(percorso, data, regole) != ReadResult::Read)
        return -1;
    testo += DaAnsi(data);
    return data.size();
}
