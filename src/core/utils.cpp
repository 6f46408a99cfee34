/*
 * Screen scaling, string helpers and file-system queries that the rest of the program calls.
 * ScaleX and ScaleY read the screen size from the shared state returned by stato(), so that state
 * must hold the screen size before either is called. Files are listed through QDir;
 * ElencoFileConData then calls stat on each listed name to build one change signature per entry.
 */
#include "core/utils.h"

#include "core/state.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <sys/stat.h>

namespace {

constexpr qsizetype kMaxTesto = 32767;

// Under the default rounding mode, std::nearbyint sends a tie to the even integer: 2.5 gives 2 and
// 3.5 gives 4.
int roundHalfEven(double x) {
    return static_cast<int>(std::nearbyint(x));
}

QDir::Filters allEntries() {
    return QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
}

// Splits "folder/mask" into a directory and a name filter; a path without wildcards is its own filter.
void splitMask(const QString& percorso, QString& folder, QString& mask) {
    const qsizetype slash = percorso.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QStringLiteral(".") : percorso.left(slash + 1);
    mask = slash < 0 ? percorso : percorso.mid(slash + 1);
}

// Windows file time: 100-ns units since 1601-01-01 UTC.
qint64 fileTime(qint64 sec, qint64 nsec) {
    return (sec + 11644473600LL) * 10000000LL + nsec / 100;
}

} // namespace

int ScaleX(short v) {
    // The product is taken in 64 bits before the division, so it cannot overflow int. For example,
    // v = 7680 with ScreenW = 1024 gives 512.
    return roundHalfEven(double(qint64(v) * stato().ScreenW) / 15360.0);
}

int ScaleY(short v) {
    return roundHalfEven(double(qint64(v) * stato().ScreenH) / 11520.0);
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
    // Returns "" when n is below 1, or when `sep` is empty or absent. For example, "a;b" with ";"
    // gives "b" for n = 2 and "" for n = 3.
    if (testo.isEmpty() || sep.isEmpty() || !testo.contains(sep) || n < 1)
        return {};
    const QStringList fields = testo.split(sep);
    return n <= fields.size() ? fields.at(n - 1) : QString();
}

bool EsisteFile(const QString& percorso, int attributi) {
    if (percorso.isEmpty())
        return false;
    // With attributi 16, any kind of entry counts, folders included, and no wildcard is expanded.
    if (attributi == 16)
        return QFileInfo::exists(percorso);
    QString folder, mask;
    splitMask(percorso, folder, mask);
    QDir dir(folder);
    // An empty mask means the path ended in "/". The answer is then whether the folder holds any
    // file, hidden and system files included.
    if (mask.isEmpty())
        return !dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    if (!mask.contains(QLatin1Char('*')) && !mask.contains(QLatin1Char('?')))
        return QFileInfo(percorso).isFile();
    return !dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

int ElencoFile(QString& cartella, const QString& maschera, QStringList& lista, bool conPercorso,
               bool filtraEst) {
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    const QString wanted = EstensioneFile(maschera).toUpper();
    QDir dir(cartella);
    // Regular files only: a pipe, socket or device named like a data file would block whoever opens it.
    const QStringList names = dir.entryList({maschera}, QDir::Files | QDir::Hidden, QDir::Name);
    lista.clear();
    int count = 0;
    for (const QString& name : names) {
        QCoreApplication::processEvents();
        // The list grows before the extension test, so a name that is filtered out can leave one
        // empty slot at the end. For example, A.ACC followed by c.accx under "*.acc" gives index 0
        // and a list of two elements.
        if (lista.size() <= count)
            lista.resize(count + 1);
        if (filtraEst && EstensioneFile(name).toUpper() != wanted)
            continue;
        lista[count] = conPercorso ? cartella + name : name;
        ++count;
    }
    // This is the index of the last name stored, so it is -1 when none was stored.
    return count - 1;
}

QString NomeFile(const QString& percorso) {
    const qsizetype slash = percorso.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? percorso : percorso.mid(slash + 1);
}

QString EstensioneFile(const QString& nome) {
    // A name without a dot is returned whole: "README" gives "README".
    const qsizetype dot = nome.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? nome : nome.mid(dot + 1);
}

QString NomeBase(const QString& percorso) {
    const QString name = NomeFile(percorso);
    // The first dot is used, not the last: "a.tar.gz" gives "a".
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
    const QDir dir(cartella);
    if (!dir.exists())
        return -1;
    // Folders are listed too. The order is left as the file system gives it.
    const QStringList names = dir.entryList({maschera}, allEntries(), QDir::Unsorted);
    if (names.isEmpty())
        return -1;
    QStringList out;
    out.reserve(names.size());
    const QByteArray base = QFile::encodeName(cartella);
    for (const QString& name : names) {
        struct stat st {};
        const QByteArray path = base + (base.endsWith('/') ? "" : "/") + QFile::encodeName(name);
        if (::stat(path.constData(), &st) != 0)
            continue; // removed since it was listed
        const qint64 access = fileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
        const qint64 write = fileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        // The access part and the write part are joined with no separator between them.
        out << name + QStringLiteral(" - ") + QString::number(qint32(quint32(quint64(access) >> 32))) +
                   QString::number(qint32(quint32(quint64(write) & 0xFFFFFFFFu)));
    }
    // When every stat fails, the result is -1 and `lista` keeps its previous content.
    if (out.isEmpty())
        return -1;
    lista = out;
    return int(out.size() - 1);
}
