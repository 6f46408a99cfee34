// The language files as shipped: five languages in each, every text the Italian section holds written
// in every language, Windows-1252 bytes with CR LF line ends, read back by the program exactly as
// written, and one wording for one meaning across both files.
#include "base/ansi.h"
#include "base/ini.h"
#include "base/state.h"
#include "support/testsupport.h"

#include <QHash>
#include <QTest>

namespace {

const QStringList kLingue = {QStringLiteral("IT"), QStringLiteral("EN"), QStringLiteral("FR"),
                             QStringLiteral("ES"), QStringLiteral("DE")};

// Section -> texts by number, parsed from the raw bytes without the program's reader.
using Sezioni = QHash<QString, QStringList>;

struct File {
    QString nome;
    int nMax;
};

const File kFile[] = {{QStringLiteral("lingue.ini"), 67}, {QStringLiteral("lingueMCTC.ini"), 159}};

Sezioni Analizza(const QByteArray& bytes, int nMax, QStringList& ordine, QStringList& guasti) {
    Sezioni s;
    QString corrente;
    const QList<QByteArray> righe = bytes.split('\n');
    for (qsizetype i = 0; i < righe.size(); ++i) {
        QByteArray riga = righe[i];
        if (i == righe.size() - 1) {
            if (!riga.isEmpty())
                guasti << QStringLiteral("the last line has no line end");
            break;
        }
        if (!riga.endsWith('\r'))
            guasti << QStringLiteral("line %1 ends without CR").arg(i + 1);
        riga.chop(1);
        if (riga.contains('\r'))
            guasti << QStringLiteral("line %1 holds a CR").arg(i + 1);
        const QString testo = DaAnsi(riga);
        if (testo.isEmpty())
            continue;
        if (testo.startsWith(QLatin1Char('[')) && testo.endsWith(QLatin1Char(']'))) {
            corrente = testo.mid(1, testo.size() - 2);
            ordine << corrente;
            continue;
        }
        const qsizetype uguale = testo.indexOf(QLatin1Char('='));
        QStringList& testi = s[corrente];
        const QString attesa = Format000(int(testi.size()));
        if (uguale < 0 || testo.left(uguale) != attesa || testi.size() > nMax) {
            guasti << QStringLiteral("[%1] line %2: %3 where key %4 was due")
                          .arg(corrente)
                          .arg(i + 1)
                          .arg(testo, attesa);
            continue;
        }
        testi << testo.mid(uguale + 1);
    }
    for (auto it = s.cbegin(); it != s.cend(); ++it)
        if (it.value().size() != nMax + 1)
            guasti << QStringLiteral("[%1] holds %2 keys").arg(it.key()).arg(it.value().size());
    return s;
}

} // namespace

class TestLanguageFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndEncoding_data();
    void layoutAndEncoding();
    void everyTextInEveryLanguage_data();
    void everyTextInEveryLanguage();
    void oneWordingForOneMeaning();
    void languageNamesInTheirOwnLanguage();
    void frenchSpaceBeforeHighPunctuation();

private:
    Sezioni Leggi(const File& f);
};

void TestLanguageFiles::init() {
    ResetSharedState();
}

void TestLanguageFiles::cleanup() {
    ResetSharedState();
}

Sezioni TestLanguageFiles::Leggi(const File& f) {
    QStringList ordine, guasti;
    return Analizza(ReadBytes(SourceFile(QStringLiteral("program/") + f.nome)), f.nMax, ordine, guasti);
}

void TestLanguageFiles::layoutAndEncoding_data() {
    QTest::addColumn<int>("file");
    QTest::newRow("lingue.ini") << 0;
    QTest::newRow("lingueMCTC.ini") << 1;
}

void TestLanguageFiles::layoutAndEncoding() {
    QFETCH(int, file);
    const File& f = kFile[file];
    const QByteArray bytes = ReadBytes(SourceFile(QStringLiteral("program/") + f.nome));
    QVERIFY(!bytes.isEmpty());
    QStringList ordine, guasti;
    const Sezioni s = Analizza(bytes, f.nMax, ordine, guasti);
    QVERIFY2(guasti.isEmpty(), qPrintable(guasti.join(QLatin1Char('\n'))));
    QCOMPARE(ordine, (QStringList{"IT", "EN", "FR", "ES", "DE"}));

    // Single bytes of Windows-1252: no byte the code page leaves undefined, no control character, and
    // no UTF-8 sequence read as two Windows-1252 characters ("Ã©" for "é").
    for (const char c : bytes) {
        const auto b = quint8(c);
        QVERIFY2(b >= 0x20 || b == '\r' || b == '\n', qPrintable(QStringLiteral("control byte %1").arg(b)));
        QVERIFY2(b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D,
                 qPrintable(QStringLiteral("byte %1 is not Windows-1252").arg(b, 2, 16)));
    }
    for (const QStringList& testi : s)
        for (const QString& t : testi)
            QVERIFY2(!t.contains(QChar(0xC3)) && !t.contains(QChar(0xC2)),
                     qPrintable(QStringLiteral("UTF-8 bytes in %1").arg(t)));

    // The program reads every text back as written: no blanks or quotation marks that the reader
    // would drop.
    ProgramFolder dir;
    for (const QString& lingua : kLingue) {
        QStringList letti;
        CaricaLingua(dir.file(f.nome), lingua, f.nMax, letti);
        QCOMPARE(letti, s.value(lingua));
    }
}

void TestLanguageFiles::everyTextInEveryLanguage_data() {
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("lingua");
    for (int i = 0; i < 2; ++i)
        for (const QString& lingua : kLingue.mid(1))
            QTest::newRow(qPrintable(kFile[i].nome + QLatin1Char(' ') + lingua)) << i << lingua;
}

void TestLanguageFiles::everyTextInEveryLanguage() {
    QFETCH(int, file);
    QFETCH(QString, lingua);
    const Sezioni s = Leggi(kFile[file]);
    const QStringList it = s.value(QStringLiteral("IT"));
    const QStringList altra = s.value(lingua);
    QCOMPARE(altra.size(), it.size());
    QStringList mancanti, inPiu;
    for (int n = 0; n < it.size(); ++n) {
        if (!it[n].isEmpty() && altra[n].isEmpty())
            mancanti << Format000(n);
        if (it[n].isEmpty() && !altra[n].isEmpty())
            inPiu << Format000(n);
    }
    QVERIFY2(mancanti.isEmpty(), qPrintable(QStringLiteral("missing: ") + mancanti.join(QLatin1Char(' '))));
    QVERIFY2(inPiu.isEmpty(), qPrintable(QStringLiteral("empty in IT: ") + inPiu.join(QLatin1Char(' '))));
}

void TestLanguageFiles::oneWordingForOneMeaning() {
    // Texts that say the same in Italian and in English (the report's "Operatore" and the setup's, the
    // instrument's make and the vehicle's) say the same in every language.
    struct Voce {
        QString dove;
        QHash<QString, QString> testi;
    };
    QList<Voce> voci;
    for (const File& f : kFile) {
        const Sezioni s = Leggi(f);
        for (int n = 0; n <= f.nMax; ++n) {
            Voce v{f.nome + QLatin1Char(' ') + Format000(n), {}};
            for (const QString& lingua : kLingue)
                v.testi[lingua] = s.value(lingua).value(n);
            if (!v.testi[QStringLiteral("IT")].isEmpty())
                voci << v;
        }
    }
    int coppie = 0;
    for (qsizetype i = 0; i < voci.size(); ++i) {
        for (qsizetype j = i + 1; j < voci.size(); ++j) {
            const auto& a = voci[i].testi;
            const auto& b = voci[j].testi;
            if (a[QStringLiteral("IT")].compare(b[QStringLiteral("IT")], Qt::CaseInsensitive) != 0 ||
                a[QStringLiteral("EN")].compare(b[QStringLiteral("EN")], Qt::CaseInsensitive) != 0)
                continue;
            ++coppie;
            for (const QString& lingua : kLingue.mid(2))
                QVERIFY2(a[lingua].compare(b[lingua], Qt::CaseInsensitive) == 0,
                         qPrintable(QStringLiteral("%1 and %2 in %3: %4 / %5")
                                        .arg(voci[i].dove, voci[j].dove, lingua, a[lingua], b[lingua])));
        }
    }
    QVERIFY(coppie > 20);
}

void TestLanguageFiles::languageNamesInTheirOwnLanguage() {
    // The setup's language list (MCTC texts 81 to 85, in the order of the codes it stores: it, fr, en,
    // es, de) names each language in that language, the same in every section: a user finds their own
    // language in a list they cannot read, and the list matches the picked entry by its text, so the
    // names stay apart and stay the same after a change of language in the open window.
    const QStringList propri = {QStringLiteral("Italiano"), QStringLiteral("Fran\u00E7ais"),
                                QStringLiteral("English"), QStringLiteral("Espa\u00F1ol"),
                                QStringLiteral("Deutsch")};
    const Sezioni s = Leggi(kFile[1]);
    for (const QString& lingua : kLingue)
        QCOMPARE(s.value(lingua).mid(81, 5), propri);
}

void TestLanguageFiles::frenchSpaceBeforeHighPunctuation() {
    // French sets a no-break space before ":", ";", "!" and "?": never a plain one, which may break the
    // line before the sign, and never none.
    for (const File& f : kFile) {
        const QStringList testi = Leggi(f).value(QStringLiteral("FR"));
        for (int n = 0; n < testi.size(); ++n) {
            const QString& t = testi[n];
            for (qsizetype i = 0; i < t.size(); ++i)
                if (QStringLiteral(":;!?").contains(t[i]))
                    QVERIFY2(i > 0 && t[i - 1] == QChar(0xA0),
                             qPrintable(QStringLiteral("%1 %2: %3").arg(f.nome, Format000(n), t)));
        }
    }
}

QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_languageFiles.moc"
