#include "base/utils.h"

#include "base/files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr qsizetype kMaxTesto = 32767;

// Splits "folder/mask" into a directory and a name filter; a path without wildcards is its own filter.
void splitMask(const QString& percorso, QString& folder, QString& mask) {
    const qsizetype slash = percorso.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QStringLiteral(".") : percorso.left(slash + 1);
    mask = slash < 0 ? percorso : percorso.mid(slash + 1);
}

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A file-system mask ("*" any run of characters, "?" one character) against a name, letters compared
// without regard to case, as the platform's folder search matches them.
bool wildcardMatch(const char* mask, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask && foldAscii(*mask) == foldAscii(*name))) {
            ++mask;
            ++name;
        } else if (star) {
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

// The names of the regular files of `folder` that match `mask`, sorted by name. Only regular files of
// the folder itself: a pipe, socket or device named like a data file would block whoever opens it, and
// a link, whatever it points to, would lead out of the folder. A name whose bytes do not come back from
// its decoded text is left out too: opening or deleting it by that text would reach another entry.
// A folder that cannot be opened (other than one that is not there) or read to its end gives no names
// and its cause in `error`.
QStringList regularFilesMatching(const QString& folder, const QString& mask, QString& error) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir) {
        if (errno != ENOENT)
            error = qt_error_string(errno);
        return names;
    }
    const QByteArray pattern = QFile::encodeName(mask);
    for (;;) {
        // readdir tells its end from its failure only by errno.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) {
                error = qt_error_string(errno);
                names.clear();
            }
            break;
        }
        if (!wildcardMatch(pattern.constData(), e->d_name))
            continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular =
                ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        if (QFile::encodeName(name) == e->d_name)
            names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

quint64 WindowsFileTime(qint64 sec, qint64 nsec) {
    // A file system may store any second a signed 64-bit count holds (tmpfs, FUSE and NFS keep times
    // past the year 30 000), and past the year 30 828 the count overflows 64 bits. Computed modulo 2^64,
    // as a 64-bit FILETIME would wrap: every time a signed count holds keeps its value, and the lower
    // 32 bits, which the change signature shows for the last write, are the true ones for any time, so
    // a rewrite still changes the signature. Saturating would give every far-future time one value.
    constexpr quint64 kSecondsFrom1601 = 11644473600ULL;
    constexpr quint64 kUnitsPerSecond = 10000000ULL;
    return (quint64(sec) + kSecondsFrom1601) * kUnitsPerSecond + quint64(nsec / 100);
}

QString SignatureEntry(QByteArrayView name, quint64 accessTime, quint64 writeTime) {
    // A directory entry's name may be longer than NAME_MAX (FUSE allows 1 024 bytes, a share's UTF-8
    // names more than 255): the entry is sized from the name. Up to 255 bytes it stays on the stack,
    // as the poll builds thousands of them every two seconds.
    QVarLengthArray<char, NAME_MAX + 48> entry;
    entry.append(name.data(), name.size());
    entry.append(" - ", 3);
    char number[12]; // "-2147483648" and a spare
    for (const qint32 half : {qint32(quint32(accessTime >> 32)), qint32(quint32(writeTime & 0xFFFFFFFFu))}) {
        const char* end = std::to_chars(number, number + sizeof number, half).ptr;
        entry.append(number, end - number);
    }
    return QFile::decodeName(QByteArray::fromRawData(entry.constData(), entry.size()));
}

QString Sostituisci(const QString& testo, const QString& cerca, const QString& sostituto) {
    QString copy = testo;
    if (cerca.isEmpty())
        return copy;
    // The search resumes one position after each match, so a replacement that brings the searched text
    // back would grow the copy forever; texts here are limited to 32767 characters, which ends it.
    for (qsizetype p = copy.indexOf(cerca); p >= 0 && copy.size() <= kMaxTesto;
         p = copy.indexOf(cerca, p + 1))
        copy = copy.left(p) + sostituto + copy.mid(p + cerca.size());
    return copy;
}

QString Campo(const QString& testo, const QString& sep, int n) {
    if (testo.isEmpty() || sep.isEmpty() || !testo.contains(sep) || n < 1)
        return {};
    const QStringList fields = testo.split(sep);
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

bool EsisteFile(const QString& percorso, int attributi) {
    if (percorso.isEmpty())
        return false;
    if (attributi == kAttrCartella)
        return QFileInfo::exists(percorso);
    QString folder, mask;
    splitMask(percorso, folder, mask);
    QDir dir(folder);
    if (mask.isEmpty())
        return !dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    if (!mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?')))
        return QFileInfo(percorso).isFile();
    return !dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

int ElencoFile(QString& cartella, const QString& maschera, QStringList& lista, bool conPercorso,
               bool filtraEst, QString* errore) {
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    const QString wanted = EstensioneFile(maschera).toUpper();
    QString error;
    const QStringList names = regularFilesMatching(cartella, maschera, error);
    if (errore)
        *errore = error;
    lista.clear();
    int count = 0;
    for (const QString& name : names) {
        QCoreApplication::processEvents();
        if (lista.size() <= count)
            lista.resize(count + 1);
        if (filtraEst && EstensioneFile(name).toUpper() != wanted)
            continue;
        lista[count] = conPercorso ? cartella + name : name;
        ++count;
    }
    return count - 1;
}

QString NomeFile(const QString& percorso) {
    const qsizetype slash = percorso.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? percorso : percorso.mid(slash + 1);
}

QString EstensioneFile(const QString& nome) {
    const qsizetype dot = nome.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? nome : nome.mid(dot + 1);
}

QString NomeBase(const QString& percorso) {
    const QString name = NomeFile(percorso);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString TogliNull(QString& s) {
    const qsizetype nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s;
}

int ElencoFileConData(const QString& cartella, const QString& maschera, QStringList& lista) {
    // Polled every few seconds over folders of thousands of files: one pass of the directory with one
    // stat per matching entry, and no sorting.
    const QByteArray folder = QFile::encodeName(cartella.isEmpty() ? QStringLiteral(".") : cartella);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return -1;
    const QByteArray mask = QFile::encodeName(maschera);
    QStringList out;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if ((name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0'))
            continue;
        if (!wildcardMatch(mask.constData(), name))
            continue;
        struct stat st {};
        // The entry itself: a link's target may lie anywhere.
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // removed since it was listed
        out << SignatureEntry(QByteArrayView(name, qsizetype(std::strlen(name))),
                              WindowsFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec),
                              WindowsFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
    }
    ::closedir(dir);
    if (out.isEmpty())
        return -1;
    lista = out;
    return int(out.size() - 1);
}

ShownLines::ShownLines(qsizetype maxLength, qsizetype maxLines)
    : maxLength_(std::max<qsizetype>(maxLength, 2)), maxLines_(maxLines) {}

void ShownLines::add(QStringView line) {
    if (full()) {
        ++more_;
        return;
    }
    if (line.endsWith(u"\r\n"))
        line.chop(2);
    // A line too long is cut in the middle: its start names the file or the key, its end what is wrong
    // with it (" - File non disponibile"), and both stay.
    qsizetype head = line.size(), tail = line.size();
    const bool cut = line.size() > maxLength_;
    if (cut) {
        const qsizetype keep = maxLength_ - 1; // and the ellipsis
        head = (keep + 1) / 2;
        tail = line.size() - (keep - head);
        if (line[head - 1].isHighSurrogate()) // never half a character
            --head;
        if (tail < line.size() && line[tail].isLowSurrogate())
            ++tail;
    }
    const qsizetype from = text_.size();
    text_ += line.first(head);
    if (cut) {
        text_ += QChar(0x2026);
        text_ += line.sliced(tail);
    }
    for (qsizetype i = from; i < text_.size(); ++i)
        if (text_[i] == QLatin1Char('\r') || text_[i] == QLatin1Char('\n'))
            text_[i] = QLatin1Char(' ');
    text_ += u"\r\n";
    ++shown_;
}

QString ShownLines::text() const {
    if (more_ == 0)
        return text_;
    // In Italian, as every word of the acceptance report is, whatever the language chosen.
    const QString more = more_ == 1 ? QStringLiteral("\u2026 e un altro errore")
                                    : QStringLiteral("\u2026 e altri %1 errori").arg(more_);
    return text_ + more + QStringLiteral("\r\n");
}
