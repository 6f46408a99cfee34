// Arbitrary bytes as an acceptance file (and, after a 0xFF 0xFE marker, the part before it as the
// template): all three checks must neither crash nor hang, the structure check must agree with the
// same comparison made through the list helpers, and the one-pass INI snapshot must read every key
// exactly as LeggiIni does. The checks are fed from memory through the entry points their file
// versions use; only LeggiIni reads a file, written without syncing.
#include "base/ansi.h"
#include "base/campo.h"
#include "base/ini.h"
#include "mctc/accChecks.h"
#include "mctc/fieldRules.h"
#include "mctc/visualChecks.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kModello = "[Prenotazione]\r\nOra=\r\nNome=\r\n[DatiLibrettoVeicolo]\r\nTarga=\r\n"
                            "[Vis_Sterzo]\r\nGiocoSterzo_22=\r\n";

// A new file each time, not one truncated: rewriting a truncated file makes some file systems flush it
// to disk at close, which would cost more than the whole input.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes);
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool same(const QVector<ErroreAcc>& a, const QVector<ErroreAcc>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].Testo != b[i].Testo || a[i].Ambito != b[i].Ambito || a[i].Errore != b[i].Errore ||
            a[i].Sezione != b[i].Sezione)
            return false;
    return true;
}

// The template comparison past its early stops, made with the public list helpers.
QVector<ErroreAcc> reference(const QString& testoModello, const QString& testoFile) {
    QVector<ErroreAcc> out;
    QStringList sm, sf;
    ElencoSezioni(testoModello, sm);
    ElencoSezioni(testoFile, sf);
    int contatore = -1;
    if (ConfrontaListe(sm, sf, scopeSection, contatore, out, {}) >= 0)
        return out;
    QSet<QString> done;
    for (const QString& s : sf) {
        if (done.contains(s))
            continue;
        done.insert(s);
        QStringList km, kf;
        if (ChiaviSezione(testoModello, s, km) >= 0 && ChiaviSezione(testoFile, s, kf) >= 0)
            ConfrontaListe(km, kf, scopeEntry, contatore, out, s);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const QString modello = dir.filePath("modello.acc");
    static const QString file = dir.filePath("12345678.acc");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray template_ = kModello;
    if (const qsizetype marker = bytes.indexOf("\xff\xfe"); marker >= 0) {
        template_ = bytes.left(marker);
        bytes = bytes.mid(marker + 2);
    }
    const QString testoModello = DaAnsi(template_), testoFile = DaAnsi(bytes);

    QVector<ErroreAcc> errori;
    const int lastModello = ConfrontaTesti(modello, file, testoModello, testoFile, errori);
    check(lastModello == errori.size() - 1 && errori.size() <= kMaxDiagnostics);
    QStringList sm, sf;
    if (!template_.isEmpty() && !bytes.isEmpty() && ElencoSezioni(testoModello, sm) >= 0 &&
        ElencoSezioni(testoFile, sf) >= 0)
        check(same(errori, reference(testoModello, testoFile)));

    const int lastSintassi = ControllaSintassiDati(bytes, errori);
    check(lastSintassi == errori.size() - 1 && errori.size() <= kMaxDiagnostics);
    for (const ErroreAcc& e : errori)
        check(!syntaxLine(e).isEmpty());

    const IniSnapshot snapshot = IniSnapshot::DaDati(bytes, file);
    QVector<tCampo> campi;
    InitCampi(campi, kLastAcceptanceRow);
    fillAcceptanceRows(campi, file);
    loadRowValues(campi, kLastAcceptanceRow, snapshot, {});
    QStringList messaggi;
    QList<int> rosse;
    check(ControllaDati(campi, messaggi, rosse) == messaggi.size() && rosse.size() <= messaggi.size());
    QStringList visivo;
    check(VerificaControlloVisivo(snapshot, visivo) == visivo.size());

    writeFile(file, bytes);
    // Every section and key name the input holds, in its own case and upper-cased, reads the same both ways.
    QStringList keys;
    ElencoChiavi(testoFile, keys);
    sf.append(QStringLiteral("Vis_Sterzo"));
    for (qsizetype s = 0; s < std::min<qsizetype>(sf.size(), 4); ++s) {
        for (qsizetype k = 0; k < std::min<qsizetype>(keys.size(), 6); ++k) {
            for (const auto& [sezione, chiave] :
                 {std::pair{sf[s], keys[k]}, std::pair{sf[s].toUpper(), keys[k].toUpper()}}) {
                QString a, b;
                const bool ra = LeggiIni(file, sezione, chiave, a);
                const bool rb = snapshot.Leggi(sezione, chiave, b);
                check(ra == rb && a == b);
            }
        }
    }
    return 0;
}
