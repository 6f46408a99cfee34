// The exchange state machine driven tick by tick, without a port and without waiting: every frame it
// asks to send is recorded, replies are fed as the instrument would send them.
#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/exchange.h"
#include "testrun/frames.h"
#include "testrun/receiver.h"

#include <QTest>

namespace {

// Lets expected frames be written as pairs of hex digits, one pair per byte.
QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The four read commands as they go out. Each has seven bytes: STX, three header bytes, the
// command byte, its check byte and ETX. tst_frames builds the same four frames from the command
// bytes 0x10, 0x20, 0x50 and 0x90.
const QByteArray kPoll = Hex("02414243103603");
const QByteArray kMisura = Hex("02414243203203");
const QByteArray kIdentita = Hex("02414243503403");
const QByteArray kCalibrazione = Hex("02414243903803");

// Joins values the way identity and calibration bodies carry them. Every value, the last one
// included, is followed by 0x17, so {"A","B"} gives A 0x17 B 0x17 and an empty list gives no bytes
// at all.
QByteArray Fields(const QList<QByteArray>& fields) {
    QByteArray out;
    for (const QByteArray& f : fields)
        out += f + char(0x17);
    return out;
}

// Settings file written into the program folder before every test. It holds the identity and
// operator values that the default write sends, and the calibration keys that write reads back.
// scritturaDefault changes S8 on disk to show that the file is read again on each resend.
const QByteArray kIni = "[LAMPAVISTA]\r\nComm_Modello=KT5\r\nComm_Marca=Acme\r\nComm_NOmologazione=OM1\r\n"
                        "Comm_NSerie=S9\r\nComm_ScadRevisione=31/12/2030\r\n"
                        "[VEICOLO]\r\nOperatore=Rossi\r\n"
                        "[CALIBRAZIONE_COM]\r\nMaxManopola=9\r\nMinManopola=1\r\nS1=10\r\nS2=20\r\nS3=30\r\n"
                        "S4=40\r\nS5=50\r\nS6=60\r\nS7=70\r\nS8=80\r\n";

// One exchange and everything it asked of its window.
struct Banco {
    Scambio s;
    // Every frame the exchange emitted through invia, in order. Tests compare the whole list, so
    // an extra or missing send fails them.
    QList<QByteArray> inviati;
    // Outcome code of each terminato signal. A late success after a give-up leaves both codes, as
    // rispostaTardivaDopoErrore shows.
    QList<short> terminati;
    // Number of chiusura signals, that is, how many times the exchange asked its window to close.
    int chiusure = 0;

    // The signals are connected before Carica, so anything emitted while loading is recorded too.
    // modo picks the command sequence, for example msMisura or msScriviIdentita.
    explicit Banco(quint8 modo) : s(modo) {
        QObject::connect(&s, &Scambio::invia, [this](const QByteArray& f) { inviati << f; });
        QObject::connect(&s, &Scambio::terminato, [this](short e) { terminati << e; });
        QObject::connect(&s, &Scambio::chiusura, [this] { ++chiusure; });
        s.Carica();
    }
    // Starts as if the port had opened. portaNonAperta calls Avvia(false, message) directly to
    // take the failure path.
    void avvia() { s.Avvia(true); }
    // Each iteration stands for one timer expiry. Nothing ever waits, so time exists only as a
    // count of ticks; at the 200 ms polling interval, 11 ticks are 2200 ms.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            s.Tick();
    }
    // Returns the error texts the receiver produced for these bytes. The bytes are only stored
    // here, and judging them is left to the next tick.
    QStringList ricevi(const QByteArray& bytes) { return s.Ricevi(bytes); }
    // Wraps the body in a full frame with a correct check byte, so only the body's content can
    // make the reply refused.
    void rispondi(const QByteArray& body) { ricevi(BuildFrame(body)); }
    // Answers the last command and lets the tick judge it.
    void risposta(const QByteArray& body) {
        rispondi(body);
        tick();
    }
    // The ticks that pass with no reply before the next resend leaves.
    void silenzio() { tick(11); }
};

// Localised text by number, from the table that init loads. Comparing against it keeps the
// expected strings tied to the loaded language.
QString T(int n) {
    return TestoMctc(n);
}

} // namespace

class TestExchange : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void misuraDopoStati_data();
    void misuraDopoStati();
    void statoNonAmmesso_data();
    void statoNonAmmesso();
    void rispostaRifiutata_data();
    void rispostaRifiutata();
    void nessunaRisposta();
    void ritentativiCondivisi();
    void rispostaTardivaDopoErrore();
    void modalitaDebug();
    void chiusuraDopoScritturaConfermata();
    void chiusuraDuranteAttesa();
    void lampadaETimer();
    void letturaStrumento();
    void scritturaIdentita();
    void scritturaDefault();
    void portaNonAperta();
    void frameTroppoLungo();

private:
    // Temporary program folder holding kIni. init creates it and cleanup deletes it, so each test
    // starts from the same settings on disk.
    ProgramFolder* dir_ = nullptr;
};

void TestExchange::init() {
    // stato() and misura() are shared across tests. Without this reset, one test's DebugMode or
    // beam results would carry into the next.
    ResetSharedState();
    dir_ = new ProgramFolder(kIni);
    stato().LinguaSel = QStringLiteral("IT");
    // Loads the Italian texts. The check on text 152 stops the test early, because otherwise every
    // comparison with T() would be made against empty strings.
    CaricaLingua(stato().FileLingueMctc, stato().LinguaSel, 159, stato().strLinguaMctc);
    QVERIFY(!T(152).isEmpty());
}

void TestExchange::cleanup() {
    delete dir_;
}

// The status characters the instrument reports, one per poll. Every row ends with 4, after which
// the measurement is read; 2 and 1 keep the poll going.
void TestExchange::misuraDopoStati_data() {
    QTest::addColumn<QByteArray>("stati");
    QTest::newRow("2, 1, 4") << QByteArray("214");
    QTest::newRow("4 at once") << QByteArray("4");
    QTest::newRow("1 five times, then 4") << QByteArray("111114");
}

void TestExchange::misuraDopoStati() {
    QFETCH(QByteArray, stati);
    Banco b(msMisura);
    // Text 152 is there from construction and stays until the first reply is judged.
    QCOMPARE(b.s.testo(), T(152));
    b.avvia();
    QCOMPARE(b.inviati, QList<QByteArray>{kPoll});
    QCOMPARE(b.s.testo(), T(152));

    // Each status reply gets exactly one new frame on its tick: another poll after 2 or 1, and the
    // measurement request after 4.
    for (char stato : stati) {
        b.rispondi(QByteArray(1, stato));
        // The reply waits for the tick; the next command leaves on that very tick.
        QCOMPARE(b.s.mStatoCom(), quint8(Scambio::comRisposta));
        const qsizetype prima = b.inviati.size();
        b.tick();
        QCOMPARE(b.inviati.size(), prima + 1);
        QCOMPARE(b.s.testo(), QStringLiteral("Attesa dati..."));
    }
    // For "214" this expects three polls and then the request: the poll from avvia, one after 2,
    // one after 1, and the measurement request after 4. That is one poll per status character.
    QList<QByteArray> attesi(stati.size(), kPoll);
    attesi << kMisura;
    QCOMPARE(b.inviati, attesi);
    // Accepted replies leave the resend count at zero.
    QCOMPARE(b.s.mRitentativi(), short(0));

    // A 24-byte body with six bytes per beam: four digits of lux, then the vertical and the
    // horizontal verdict character. Beam 0 reads 0450, O, #. Until the tick judges the reply, the
    // outcome still holds the failure value.
    b.rispondi("0450O#1200OO0037oX9999#O");
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    b.tick();
    QCOMPARE(b.s.testo(), T(156));
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
    QCOMPARE(b.terminati, QList<short>{ntfCommOk});
    // On success the interval becomes 2000 ms, and the next tick closes the window.
    QCOMPARE(b.s.intervallo(), 2000);
    QVERIFY(b.s.timerAttivo());

    const auto& f = misura().RisultatiFasci;
    QCOMPARE(f[0].Lux, 450);
    QCOMPARE(f[0].EsitoVert, QStringLiteral("O"));
    QCOMPARE(f[0].EsitoOriz, QStringLiteral("#"));
    QCOMPARE(f[2].Lux, 37);
    QCOMPARE(f[2].EsitoVert, QStringLiteral("o"));
    QCOMPARE(f[3].Lux, 9999);
    // Three lines per beam, each inserted at the top: O3 ends up first.
    const QStringList atteso = {"O3=O", "V3=#", "L3=9999", "O2=X", "V2=o", "L2=37",
                                "O1=O", "V1=O", "L1=1200", "O0=#", "V0=O", "L0=450"};
    QCOMPARE(b.s.righeDebug(), atteso);

    // The closing tick sends nothing more and stops the timer.
    QCOMPARE(b.chiusure, 0);
    b.tick();
    QCOMPARE(b.chiusure, 1);
    QVERIFY(!b.s.timerAttivo());
    QCOMPARE(b.inviati.size(), attesi.size());
}

// Status characters each mode refuses: measurement takes neither 3 nor 0, reading the instrument
// refuses 2, and writing the identity refuses 4.
void TestExchange::statoNonAmmesso_data() {
    QTest::addColumn<quint8>("modo");
    QTest::addColumn<char>("stato");
    QTest::newRow("measurement, status 3") << quint8(msMisura) << '3';
    QTest::newRow("measurement, status 0") << quint8(msMisura) << '0';
    QTest::newRow("read instrument, status 2") << quint8(msLeggiStrumento) << '2';
    QTest::newRow("write identity, status 4") << quint8(msScriviIdentita) << '4';
}

void TestExchange::statoNonAmmesso() {
    QFETCH(quint8, modo);
    QFETCH(char, stato);
    Banco b(modo);
    b.avvia();
    // A refused status ends the exchange on that same tick. It shows text 154, sets the outcome to
    // failed and the interval to 2000 ms, sends no second frame, and leaves the next tick to
    // close.
    b.risposta(QByteArray(1, stato));
    QCOMPARE(b.s.testo(), T(154));
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    QCOMPARE(b.s.mStatoCom(), quint8(Scambio::comFinito));
    QCOMPARE(b.s.intervallo(), 2000);
    QCOMPARE(b.inviati.size(), 1);
    b.tick();
    QCOMPARE(b.chiusure, 1);
}

// Each row gives the mode, the replies accepted first to reach the step under test, the raw frame
// that is then refused, and the text expected.
void TestExchange::rispostaRifiutata_data() {
    QTest::addColumn<quint8>("modo");
    QTest::addColumn<QList<QByteArray>>("prima"); // bodies of the replies accepted before
    QTest::addColumn<QByteArray>("risposta");     // the whole frame refused
    QTest::addColumn<int>("testo");

    QByteArray chkErrato = BuildFrame("4");
    // Flips the check character of a correct status frame between '0' and '1'. Length and ETX stay
    // right, so only the check can fail.
    chkErrato[chkErrato.size() - 2] = char(chkErrato.at(chkErrato.size() - 2) == '0' ? '1' : '0');
    QTest::newRow("status with a wrong check byte")
        << quint8(msMisura) << QList<QByteArray>{} << chkErrato << 154;
    QTest::newRow("measurement too short")
        << quint8(msMisura) << QList<QByteArray>{"4"} << BuildFrame("0450OO") << 154;
    QTest::newRow("measurement with no digits")
        << quint8(msMisura) << QList<QByteArray>{"4"} << BuildFrame("04x0OO1200OO0600OO1200OO") << 154;
    QByteArray misuraChk = BuildFrame("0450OO1200OO0600OO1200OO");
    // Byte 28 is the check byte of this 30-byte frame: 4 header bytes and 24 body bytes come
    // before it, and ETX after.
    misuraChk[28] = char(misuraChk.at(28) == '0' ? '1' : '0');
    QTest::newRow("measurement with a wrong check byte")
        << quint8(msMisura) << QList<QByteArray>{"4"} << misuraChk << 154;
    QTest::newRow("identity without U")
        << quint8(msLeggiStrumento) << QList<QByteArray>{"1"} << BuildFrame("X" + Fields({"KT5"})) << 155;
    // The byte the calibration decoder expects to be C is X here. The test appends its own check
    // byte and ETX, so that byte is the only fault.
    QByteArray senzaC = Hex("024142") + "X" + Fields({"950"});
    senzaC += char(CheckByte(senzaC));
    senzaC += char(0x03);
    QTest::newRow("calibration without C")
        << quint8(msLeggiStrumento) << QList<QByteArray>{"1", "U" + Fields({"KT5"})} << senzaC << 155;
    // 0xFE is refused as an acknowledgement; the one these tests accept is 0xFF.
    QTest::newRow("identity write not acknowledged")
        << quint8(msScriviIdentita) << QList<QByteArray>{"1"} << BuildFrame(QByteArray(1, char(0xFE))) << 154;
    // Write-back mode accepts any body with a good check byte, as scritturaDefault shows, so only
    // the check can fail here. The bytes before it sum to 455, and 455 mod 256 is 199, so the
    // check should be '9' rather than '1'.
    QTest::newRow("write-back with a wrong check byte")
        << quint8(msScriviDefault) << QList<QByteArray>{"\xff"} << Hex("02414243FF3103") << 154;
}

void TestExchange::rispostaRifiutata() {
    QFETCH(quint8, modo);
    QFETCH(QList<QByteArray>, prima);
    QFETCH(QByteArray, risposta);
    QFETCH(int, testo);
    Banco b(modo);
    b.avvia();
    for (const QByteArray& body : prima)
        b.risposta(body);
    // Every row must be waiting before the bad frame arrives; otherwise the refusal would be
    // judged at the wrong step.
    QCOMPARE(b.s.mStatoCom(), quint8(Scambio::comInAttesa));
    // Snapshot of the beams, so a refused measurement can be shown to leave them as they were.
    const std::array<RisultatoFascio, 4> fasciPrima = misura().RisultatiFasci;
    b.ricevi(risposta);
    b.tick();
    QCOMPARE(b.s.testo(), T(testo));
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    QCOMPARE(b.terminati, QList<short>{ntfCommFallito});
    // The refusal sends nothing. The list holds only the first frame from avvia and one frame per
    // accepted reply.
    QCOMPARE(b.inviati.size(), prima.size() + 1);
    // A refused measurement leaves the beams as they were.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(misura().RisultatiFasci[k].Lux, fasciPrima[k].Lux);
}

void TestExchange::nessunaRisposta() {
    Banco b(msLeggiStrumento);
    b.avvia();
    // Ten silent ticks leave mTick at 10 with nothing resent, and the 11th resends. After each of
    // the first ten resends the exchange keeps text 152. The 11th resend brings text 153 and the
    // failed outcome.
    for (int resend = 1; resend <= 11; ++resend) {
        b.tick(10);
        QCOMPARE(b.inviati.size(), resend);
        QCOMPARE(b.s.mTick(), short(10));
        b.tick();
        // The 11th tick, 2200 ms after the send: the same command again.
        QCOMPARE(b.inviati.size(), resend + 1);
        QCOMPARE(b.s.mRitentativi(), short(resend));
        QCOMPARE(b.s.testo(), resend <= 10 ? T(152) : T(153));
    }
    // Twelve identical polls: the one from avvia plus 11 resends.
    QCOMPARE(b.inviati, QList<QByteArray>(12, kPoll));
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    // After giving up, the timer runs at 4000 ms for one more tick, and that tick closes the
    // window without sending.
    QCOMPARE(b.s.intervallo(), 4000);
    QVERIFY(b.s.timerAttivo());
    QCOMPARE(b.chiusure, 0);
    b.tick();
    QCOMPARE(b.chiusure, 1);
    QCOMPARE(b.inviati.size(), 12);
}

void TestExchange::ritentativiCondivisi() {
    // Identity values for the write that follows the accepted status poll in this mode.
    misura().DatiStrumento = {"KT5", "Acme", "OM1", "S9", "31/12/2030", "Rossi"};
    Banco b(msScriviIdentita);
    b.avvia();
    // Six silent spells resend the poll six times, so seven polls go out in all.
    for (int i = 0; i < 6; ++i)
        b.silenzio();
    QCOMPARE(b.s.mRitentativi(), short(6));
    b.risposta("1");
    // The frame after the accepted status carries 0x60 in its fifth byte, the identity write
    // command.
    QCOMPARE(b.inviati.last().at(4), char(0x60));
    // A reply neither resets the count nor the step change: four more resends are allowed, not ten.
    QCOMPARE(b.s.mRitentativi(), short(6));
    // Four more spells bring the count to 10 and the exchange keeps waiting. The next spell is the
    // 11th resend, which still goes out and then gives up.
    for (int i = 0; i < 4; ++i)
        b.silenzio();
    QCOMPARE(b.s.mStatoCom(), quint8(Scambio::comInAttesa));
    b.silenzio();
    QCOMPARE(b.s.mRitentativi(), short(11));
    QCOMPARE(b.s.testo(), T(153));
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    // Seven status polls, then the identity write sent six times.
    QCOMPARE(b.inviati.size(), 7 + 6);
    QCOMPARE(b.inviati.mid(7), QList<QByteArray>(6, b.inviati.at(7)));
}

void TestExchange::rispostaTardivaDopoErrore() {
    Banco b(msMisura);
    b.avvia();
    // Eleven spells resend the poll 11 times and the exchange fails.
    for (int i = 0; i < 11; ++i)
        b.silenzio();
    QCOMPARE(b.s.testo(), T(153));
    QCOMPARE(b.s.intervallo(), 4000);
    // The reply to the 11th resend arrives within the 4000 ms of the failure text: the tick that would
    // have closed the window judges it instead, and the exchange goes on from it.
    b.rispondi("4");
    b.tick();
    QCOMPARE(b.chiusure, 0);
    QCOMPARE(b.inviati.last(), kMisura);
    QCOMPARE(b.s.testo(), QStringLiteral("Attesa dati..."));
    // The interval goes back from 4000 to 200 ms as the exchange resumes.
    QCOMPARE(b.s.intervallo(), 200);
    b.risposta("0600OO1200OO0600OO1200OO");
    QCOMPARE(b.s.testo(), T(156));
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
    // Both outcomes are reported: the failure at the give-up and the success afterwards.
    QCOMPARE(b.terminati, (QList<short>{ntfCommFallito, ntfCommOk}));
}

void TestExchange::modalitaDebug() {
    // DebugMode lives in shared state; init resets it for the other tests.
    stato().DebugMode = true;
    Banco b(msMisura);
    b.avvia();
    b.risposta("4");
    b.risposta("0600OO1200OO0600OO1200OO");
    QCOMPARE(b.s.testo(), T(156));
    // This is the tick that would normally close the window.
    b.tick();
    // The window stays open: no unload, the timer stopped, lines and list unchanged.
    QCOMPARE(b.chiusure, 0);
    QVERIFY(!b.s.timerAttivo());
    QCOMPARE(b.s.righeDebug().size(), 12);
    // The last frame sent and the last frame received are kept as hex text; the received one
    // starts like the measurement frame just answered.
    QCOMPARE(b.s.hexTx(), QStringLiteral("02414243203203"));
    QVERIFY(b.s.hexRx().startsWith(QStringLiteral("024142433036303")));
    // Interrompi keeps the success outcome already reached.
    b.s.Interrompi();
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
}

void TestExchange::chiusuraDopoScritturaConfermata() {
    misura().DatiStrumento = {"KT5", "Acme", "OM1", "S9", "31/12/2030", "Rossi"};
    Banco b(msScriviIdentita);
    b.avvia();
    b.risposta("1");
    // 0xFF acknowledges the identity write.
    b.risposta("\xff");
    // The identity write was acknowledged; the operator write is under way when the button is pressed.
    QCOMPARE(b.inviati.last().at(4), char(0x80));
    QCOMPARE(b.s.mStatoCom(), quint8(Scambio::comInAttesa));
    b.s.Interrompi();
    // The outcome stays ok even though the operator write never got its answer.
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
    // Nothing more is sent or judged after the close.
    b.rispondi("\xff");
    // Twenty ticks are well past one silent spell of 11, so a live exchange would already have
    // resent. The text also stays where it was.
    b.tick(20);
    QCOMPARE(b.inviati.size(), 3);
    QCOMPARE(b.s.testo(), QStringLiteral("Attesa dati..."));
}

void TestExchange::chiusuraDuranteAttesa() {
    Banco b(msMisura);
    b.avvia();
    b.tick(3);
    // Closing before any reply reports failure and stops the timer.
    b.s.Interrompi();
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    QVERIFY(!b.s.timerAttivo());
}

void TestExchange::lampadaETimer() {
    Banco b(msMisura);
    // The lamp is off before the start and white once the first poll is out.
    QCOMPARE(b.s.lampada(), Lampada::Spenta);
    b.avvia();
    QCOMPARE(b.s.lampada(), Lampada::Bianca);
    QCOMPARE(b.s.intervallo(), 200);
    QVERIFY(b.s.timerAttivo());
    // With no reply, the lamp is white on the first tick, red on the second and white again on the
    // third.
    b.tick();
    QCOMPARE(b.s.lampada(), Lampada::Bianca);
    b.tick();
    QCOMPARE(b.s.lampada(), Lampada::Rossa);
    b.tick();
    QCOMPARE(b.s.lampada(), Lampada::Bianca);
    b.rispondi("1");
    // Bytes alone change neither the lamp nor the state's judgement: that is the tick's.
    QCOMPARE(b.s.lampada(), Lampada::Bianca);
    QCOMPARE(b.s.hexRx(), QStringLiteral("02414243313903"));
    b.tick();
    // Green while judging, then white again with the repeated poll.
    QCOMPARE(b.s.lampada(), Lampada::Bianca);
    // The repeated poll brings mTick back to 0, restarting the silent count.
    QCOMPARE(b.s.mTick(), short(0));
    QCOMPARE(b.s.hexTx(), QStringLiteral("02414243103603"));
    b.rispondi("3");
    b.tick();
    // The reply that ends the exchange leaves the lamp green, along with the refusal text.
    QCOMPARE(b.s.lampada(), Lampada::Verde);
    QCOMPARE(b.s.testo(), T(154));
}

void TestExchange::letturaStrumento() {
    Banco b(msLeggiStrumento);
    b.avvia();
    // Status 1 leads to the identity read, and an accepted identity leads to the calibration read.
    // The outcome turns ok only after the third reply is judged.
    b.risposta("1");
    QCOMPARE(b.inviati.last(), kIdentita);
    b.risposta("U" + Fields({"KT5", "Acme", "OM1", "S9", "31/12/2030", "Rossi"}));
    QCOMPARE(b.inviati.last(), kCalibrazione);
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    const QByteArray cal = Fields({"950", "50", "1", "2", "3", "4", "5", "6", "7", "8"});
    b.risposta(cal);
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
    QCOMPARE(b.s.testo(), T(156));

    // Six fields leave seven elements, the last holding the check character.
    const QStringList& id = misura().DatiStrumento;
    QCOMPARE(id.size(), 7);
    QCOMPARE(id.mid(0, 6), (QStringList{"KT5", "Acme", "OM1", "S9", "31/12/2030", "Rossi"}));
    const QByteArray risposta = BuildFrame("U" + Fields({"KT5", "Acme", "OM1", "S9", "31/12/2030", "Rossi"}));
    // Compared with the check character taken from the same identity frame, built here again.
    QCOMPARE(id.at(6), QString(QLatin1Char(risposta.at(risposta.size() - 2))));
    // Ten calibration values likewise leave eleven elements.
    QCOMPARE(misura().DatiCalibrazione.size(), 11);
    QCOMPARE(misura().DatiCalibrazione.at(0), QStringLiteral("950"));
    QCOMPARE(misura().DatiCalibrazione.at(9), QStringLiteral("8"));
    // Debug lines go in at the top. The last calibration value comes first and the first identity
    // value last, 16 lines in all (6 identity plus 10 calibration).
    QCOMPARE(b.s.righeDebug().first(), QStringLiteral("8"));
    QCOMPARE(b.s.righeDebug().size(), 16);
    QCOMPARE(b.s.righeDebug().last(), QStringLiteral("KT5"));
}

void TestExchange::scritturaIdentita() {
    // The sixth value is the operator, which only the second write sends.
    misura().DatiStrumento = {"KT5", "Acme", "OM1", "S9", "31/12/2030", "abc"};
    Banco b(msScriviIdentita);
    b.avvia();
    b.risposta("1");
    b.risposta("\xff");
    b.risposta("\xff");
    QCOMPARE(b.s.testo(), T(156));
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
    // A poll, then the identity write with the first five values, then the operator write.
    // tst_frames checks the same operator frame and its check digit 3, from 645 mod 256 = 133.
    const QList<QByteArray> attesi = {
        kPoll,
        BuildFrame("\x60" + Fields({"KT5", "Acme", "OM1", "S9", "31/12/2030"})),
        Hex("02414243806162631700"
            "3303"),
    };
    QCOMPARE(b.inviati, attesi);
}

void TestExchange::scritturaDefault() {
    Banco b(msScriviDefault);
    // No title until the first reply is accepted.
    QCOMPARE(b.s.testo(), QString());
    b.avvia();
    QCOMPARE(b.s.testo(), QString());
    // Avvia loads the identity from the settings file. This mode starts without a status poll, so
    // the first frame is already the identity write.
    QCOMPARE(misura().DatiStrumento, (QStringList{"KT5", "Acme", "OM1", "S9", "31/12/2030", "Rossi"}));
    QCOMPARE(b.inviati.last(), BuildFrame("\x60" + Fields({"KT5", "Acme", "OM1", "S9", "31/12/2030"})));
    // Any reply with a good check byte is accepted.
    b.risposta("?");
    QCOMPARE(b.s.testo(), QStringLiteral("Attesa dati..."));
    // The operator write carries the operator value, 0x17 and a zero byte.
    QCOMPARE(b.inviati.last(), BuildFrame("\x80Rossi\x17" + QByteArray(1, '\0')));
    b.risposta("\xff");
    const QByteArray cal = Fields({"9", "1", "10", "20", "30", "40", "50", "60", "70", "80"});
    // The calibration write sends ten values from the settings file, in the order MaxManopola,
    // MinManopola, then S1 to S8.
    QCOMPARE(b.inviati.last(), BuildFrame("\xA0" + cal));
    // Each resend of the calibration write reads the settings file again.
    ScriviIni(stato().FileIni, QStringLiteral("CALIBRAZIONE_COM"), QStringLiteral("S8"),
              QStringLiteral("88"));
    // A silent spell forces a resend, which picks up the changed S8.
    b.silenzio();
    QCOMPARE(b.inviati.last(),
             BuildFrame("\xA0" + Fields({"9", "1", "10", "20", "30", "40", "50", "60", "70", "88"})));
    QCOMPARE(misura().DatiCalibrazione.at(9), QStringLiteral("88"));
    b.risposta("\xff");
    QCOMPARE(b.s.testo(), T(156));
    QCOMPARE(b.s.mEsito(), short(ntfCommOk));
}

void TestExchange::portaNonAperta() {
    Banco b(msMisura);
    // The port's message becomes the text. Nothing is sent, the outcome is failed, the interval is
    // 4000 ms, and the first tick closes the window.
    b.s.Avvia(false, QStringLiteral("COM1 (/dev/ttyS0): dispositivo inesistente"));
    QCOMPARE(b.inviati.size(), 0);
    QCOMPARE(b.s.testo(), QStringLiteral("COM1 (/dev/ttyS0): dispositivo inesistente"));
    QCOMPARE(b.s.intervallo(), 4000);
    QCOMPARE(b.s.mEsito(), short(ntfCommFallito));
    b.tick();
    QCOMPARE(b.chiusure, 1);
    QCOMPARE(b.inviati.size(), 0);
}

void TestExchange::frameTroppoLungo() {
    Banco b(msMisura);
    b.avvia();
    // Four header bytes plus 110 filler bytes overrun the 106-byte limit that tst_frames checks.
    const QByteArray lungo = Hex("02414243") + QByteArray(110, 'X');
    const QStringList errori = b.ricevi(lungo);
    QCOMPARE(errori, QStringList{TestoFrameTroppoLungo()});
    // The frame is dropped; the exchange keeps waiting and takes the next good reply.
    QCOMPARE(b.s.mStatoCom(), quint8(Scambio::comInAttesa));
    b.risposta("4");
    QCOMPARE(b.inviati.last(), kMisura);
}

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
