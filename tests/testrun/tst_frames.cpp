// Frames, check bytes, the receiver, the reply decoders and the port settings of the instrument link.
// Expected frames are written out byte for byte; the check bytes in them were worked out by hand from
// the rule (last decimal digit of the byte sum modulo 256).
#include "base/state.h"
#include "support/testsupport.h"
#include "testrun/commSettings.h"
#include "testrun/frames.h"
#include "testrun/receiver.h"
#include "testrun/replies.h"

#include <QLocale>
#include <QTest>

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Puts the given keys under a [COMM] section, the section the port settings are read from.
QByteArray Ini(const QByteArray& comm) {
    return "[COMM]\r\n" + comm;
}

// Feeds `bytes` to the receiver; returns the frames it completed and counts its overflows.
struct Feed {
    QList<QByteArray> frames;
    int overflows = 0;
    // Bytes refused outside any frame. They are counted but receiver() never asserts on them.
    int dropped = 0;
};
// Feeds one byte at a time, as the port does. Each frame is copied out at Completo, because the
// next frame is written over the start of the same buffer.
Feed FeedBytes(FrameReceiver& rx, const QByteArray& bytes) {
    Feed f;
    for (char c : bytes) {
        switch (rx.RiceviByte(quint8(c))) {
        case FrameReceiver::Evento::Completo:
            f.frames << FrameCompleto(rx.mRxBuf()).toByteArray();
            break;
        case FrameReceiver::Evento::TroppoLungo:
            ++f.overflows;
            break;
        case FrameReceiver::Evento::Scartato:
            ++f.dropped;
            break;
        default:
            break;
        }
    }
    return f;
}

// A frame of `total` bytes: STX "ABC", filler, CHK, ETX.
QByteArray FrameOfLength(int total) {
    // Six bytes of framing plus filler, so FrameOfLength(106) holds 100 filler bytes.
    return BuildFrame(QByteArray(total - 6, 'x'));
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void init() {
        ResetSharedState();
        // C locale so decimal parsing is the same on every machine; impostazioniDecimaleLocale
        // switches to Italian on its own.
        QLocale::setDefault(QLocale::c());
    }

    void checkByte_data();
    void checkByte();
    void preparaComando_data();
    void preparaComando();
    void datiDaCampi();
    void valoreConEtx();
    void leggiCalibrazioneIni();
    void controlloValido_data();
    void controlloValido();
    void hexStringa();

    void receiver_data();
    void receiver();
    void receiverKeepsLongFrameTail();
    void receiverEvents();

    void misura_data();
    void misura();
    void righeMisura();
    void campi_data();
    void campi();
    void statoEConferma();

    void impostazioni_data();
    void impostazioni();
    void impostazioniDecimaleLocale();
    void interpretaImpostazioni_data();
    void interpretaImpostazioni();
};

// Each row traces the rule. The poll sums to 216, giving 6. Reply 1 sums to 249, giving 9. 645 mod
// 256 is 133, giving 3. 256 and 512 are both 0 mod 256, giving 0, and no bytes at all also give 0.
void TestFrames::checkByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<char>("chk");
    QTest::newRow("status poll: 216") << Hex("0241424310") << '6';
    QTest::newRow("status reply 1: 249") << Hex("0241424331") << '9';
    QTest::newRow("operator abc: 645 -> 133") << Hex("02414243806162631700") << '3';
    QTest::newRow("sum 256 gives 0") << Hex("0241424338") << '0';
    QTest::newRow("sum 512 gives 0") << QByteArray(2, char(0xFF)) + Hex("02") << '0';
    QTest::newRow("nothing") << QByteArray() << '0';
}

void TestFrames::checkByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(char, chk);
    QCOMPARE(char(CheckByte(bytes)), chk);
}

void TestFrames::preparaComando_data() {
    QTest::addColumn<int>("passo");
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<QByteArray>("frame");
    const QStringList none;
    const QStringList six = {"A", "B", "C", "D", "E", "op"};
    QTest::newRow("status poll") << 0x10 << none << Hex("02414243103603");
    QTest::newRow("read measurement") << 0x20 << none << Hex("02414243203203");
    QTest::newRow("read identity") << 0x50 << none << Hex("02414243503403");
    QTest::newRow("read calibration") << 0x90 << none << Hex("02414243903803");
    // Read commands carry no data, so the fields passed in are ignored.
    QTest::newRow("reads ignore dati") << 0x10 << six << Hex("02414243103603");
    QTest::newRow("operator abc") << 0x80 << QStringList{"m", "k", "h", "s", "d", "abc"}
                                  << Hex("024142438061626317003303");
    // With five fields or none there is no operator value, and the body after the command byte is
    // just the zero byte.
    QTest::newRow("operator of five fields")
        << 0x80 << QStringList{"m", "k", "h", "s", "d"} << Hex("0241424380003203");
    QTest::newRow("operator of no fields") << 0x80 << none << Hex("0241424380003203");
    // The identity write takes only the first five values, each followed by 0x17; the sixth is
    // left for the operator write.
    QTest::newRow("identity stops at fifth field")
        << 0x60 << six << Hex("0241424360411742174317441745173403");
    QTest::newRow("identity of a real instrument")
        << 0x60 << QStringList{"KT5", "Make", "OM1", "SN1", "31/12/2030"}
        << Hex("02414243604B5435174D616B65174F4D3117534E311733312F31322F32303330173803");
    // With fewer than five values, all of them are sent.
    QTest::newRow("identity of three fields takes them all")
        << 0x60 << QStringList{"A", "B", "C"} << Hex("02414243604117421743173103");
    // A value holding 0x17 is sent as it is and moves the field bounds: "F" becomes part of the
    // operator write.
    QTest::newRow("0x17 in a value, identity") << 0x60
                                               << QStringList{"A\x17"
                                                              "B",
                                                              "C",
                                                              "D",
                                                              "E",
                                                              "F",
                                                              "op"}
                                               << Hex("0241424360411742174317441745173403");
    QTest::newRow("0x17 in a value, operator") << 0x80
                                               << QStringList{"A\x17"
                                                              "B",
                                                              "C",
                                                              "D",
                                                              "E",
                                                              "F",
                                                              "op"}
                                               << Hex("024142438046176F7017003503");
    // Calibration sends ten values, each followed by 0x17, so an empty value is a bare 0x17.
    QTest::newRow("calibration") << 0xA0 << QStringList{"950", "50", "", "", "", "", "", "", "", "12"}
                                 << Hex("02414243A039353017353017171717171717173132173003");
    QTest::newRow("calibration of empty values")
        << 0xA0 << QStringList(10) << Hex("02414243A0171717171717171717173803");
    // A command byte with no frame layout gives an empty result, and preparaComando skips the
    // validity check for it.
    QTest::newRow("unknown command builds nothing") << 0x30 << six << QByteArray();
}

void TestFrames::preparaComando() {
    QFETCH(int, passo);
    QFETCH(QStringList, campi);
    QFETCH(QByteArray, frame);
    const QByteArray built = PreparaComando(quint8(passo), DatiDaCampi(campi));
    // Compared as hex text, so a mismatch prints readable bytes.
    QCOMPARE(HexStringa(built), HexStringa(frame));
    if (!frame.isEmpty())
        QVERIFY(ControlloValido(built));
}

void TestFrames::datiDaCampi() {
    // Windows-1252 on the wire: è is E8, € is 80; a character it cannot hold travels as "?".
    QCOMPARE(DatiDaCampi({QStringLiteral("è€"), QString(), QStringLiteral("Ω")}), Hex("E88017173F17"));
    // No values give no bytes, not even a trailing 0x17.
    QCOMPARE(DatiDaCampi({}), QByteArray());
}

void TestFrames::valoreConEtx() {
    // A value holding 0x03 goes out as it is; the instrument's receiver ends the frame there, so it
    // reads a cut frame whose check byte does not match.
    const QByteArray frame = PreparaComando(Command::WriteIdentity, DatiDaCampi({"A\x03"
                                                                                 "B",
                                                                                 "C", "D", "E", "F"}));
    // From byte 5 onward comes the first value, with its 0x03 in the middle.
    QCOMPARE(frame.mid(5, 3), QByteArray("A\x03"
                                         "B"));
    FrameReceiver rx;
    QList<QByteArray> frames;
    for (char c : frame)
        if (rx.RiceviByte(quint8(c)) == FrameReceiver::Evento::Completo)
            frames << FrameCompleto(rx.mRxBuf()).toByteArray();
    // The receiver stops at the embedded 0x03. The frame it completes is the header, the command
    // byte, the value's first character and that 0x03, so the character before ETX is taken as the
    // check and fails.
    QCOMPARE(frames, QList<QByteArray>{Hex("024142436041"
                                           "03")});
    QVERIFY(!ControlloValido(frames.first()));
}

void TestFrames::leggiCalibrazioneIni() {
    ProgramFolder folder("[CALIBRAZIONE_COM]\r\nMaxManopola=950\r\nS1=10\r\nS8= 80 \r\nS9=90\r\n");
    // Ten values in the order MaxManopola, MinManopola, S1 to S8. Missing keys come back empty,
    // blanks around a value are trimmed, S9 is never read, and a missing file gives ten empty
    // strings.
    QCOMPARE(LeggiCalibrazioneIni(stato().FileIni),
             QStringList({"950", "", "10", "", "", "", "", "", "", "80"}));
    QCOMPARE(LeggiCalibrazioneIni(folder.file("missing.ini")), QStringList(10));
}

void TestFrames::controlloValido_data() {
    QTest::addColumn<QByteArray>("buf");
    QTest::addColumn<bool>("ok");
    QTest::newRow("status 1 accepted") << Hex("02414243313903") << true;
    QTest::newRow("status 1 with CHK 8 refused") << Hex("02414243313803") << false;
    // 0x02+0x41+0x42+0x43+0x38 sums to 256, which is 0 mod 256, so the check is '0'.
    QTest::newRow("sum multiple of 256") << Hex("02414243383003") << true;
    // Only the bytes up to the first ETX count.
    QTest::newRow("tail behind ETX ignored") << Hex("02414243313903"
                                                    "4444444403")
                                             << true;
    // STX, check and ETX with no header: the sum is 2, so the check is '2'.
    QTest::newRow("shortest frame") << Hex("023203") << true;
    QTest::newRow("no ETX") << Hex("024142433139") << false;
    QTest::newRow("ETX first") << Hex("0302414243313903") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestFrames::controlloValido() {
    QFETCH(QByteArray, buf);
    QFETCH(bool, ok);
    QCOMPARE(ControlloValido(buf), ok);
}

void TestFrames::hexStringa() {
    const QByteArray poll = Hex("02414243103603");
    // The second argument is how many bytes to show. It is clamped to the buffer's length, and 0
    // or a negative count gives an empty string. Output is upper case, two digits per byte.
    QCOMPARE(HexStringa(poll, 7), QStringLiteral("02414243103603"));
    QCOMPARE(HexStringa(poll, 7).size(), 14);
    QCOMPARE(HexStringa(poll, 2), QStringLiteral("0241"));
    QCOMPARE(HexStringa(poll, 0), QString());
    QCOMPARE(HexStringa(poll, 99), QStringLiteral("02414243103603"));
    QCOMPARE(HexStringa(poll, -1), QString());
    QCOMPARE(HexStringa(Hex("000AFFab")), QStringLiteral("000AFFAB"));
}

void TestFrames::receiver_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<int>("overflows");
    // bytStsRx after the whole stream: 1 when the stream ends inside a frame, 0 in every other
    // row.
    QTest::addColumn<int>("state");
    const QByteArray status1 = Hex("02414243313903");
    // Bytes before STX are dropped, ETX among them.
    QTest::newRow("noise before STX") << Hex("FF00034142") + status1 << QList<QByteArray>{status1} << 0 << 0;
    // Once a frame has started, 0x02 is stored as data, and only 0x03 ends the frame.
    QTest::newRow("0x02 inside a frame is data")
        << Hex("0241420243313903") << QList<QByteArray>{Hex("0241420243313903")} << 0 << 0;
    QTest::newRow("two frames in one chunk, noise between")
        << status1 + Hex("FFFF") + Hex("02414243343203") << QList<QByteArray>{status1, Hex("02414243343203")}
        << 0 << 0;
    QTest::newRow("unfinished frame") << Hex("024142433139") << QList<QByteArray>{} << 0 << 1;
    QTest::newRow("106 bytes ending in ETX")
        << FrameOfLength(106) << QList<QByteArray>{FrameOfLength(106)} << 0 << 0;
    // The 107th byte has no place: reported once, the rest of that frame dropped, the next frame taken.
    QTest::newRow("107 bytes overflow once") << FrameOfLength(107) << QList<QByteArray>{} << 1 << 0;
    // The 50 remaining bytes of the overflowed frame and its ETX are dropped; the following STX
    // starts afresh.
    QTest::newRow("107 bytes then a frame") << FrameOfLength(107) + QByteArray(50, 'y') + Hex("03") + status1
                                            << QList<QByteArray>{status1} << 1 << 0;
    // The overflow is reported once, however many bytes follow it.
    QTest::newRow("overlong frame without ETX")
        << Hex("02") + QByteArray(300, 'z') << QList<QByteArray>{} << 1 << 0;
}

void TestFrames::receiver() {
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, overflows);
    QFETCH(int, state);
    FrameReceiver rx;
    const Feed f = FeedBytes(rx, stream);
    QCOMPARE(f.frames, frames);
    QCOMPARE(f.overflows, overflows);
    QCOMPARE(int(rx.bytStsRx()), state);
}

void TestFrames::receiverKeepsLongFrameTail() {
    FrameReceiver rx;
    const QByteArray measurement = BuildFrame("0600OO1200OO0600OO1200OO");
    // 4 header bytes, 24 body bytes, the check and ETX make 30.
    QCOMPARE(measurement.size(), 30);
    const QByteArray status4 = Hex("02414243343203");
    FeedBytes(rx, measurement);
    // The short frame is written over the start of the buffer without clearing the rest, so the
    // buffer holds both frames.
    FeedBytes(rx, status4);
    // The buffer still holds the measurement behind the short frame's ETX.
    QCOMPARE(rx.mRxBuf().first(7).toByteArray(), status4);
    QCOMPARE(rx.mRxBuf().sliced(7, 23).toByteArray(), measurement.mid(7));
    // The check stops at the first ETX, so the leftover bytes do not spoil it.
    QVERIFY(ControlloValido(rx.mRxBuf()));
    QCOMPARE(FrameCompleto(rx.mRxBuf()).toByteArray(), status4);
    QCOMPARE(StatoStrumento(FrameCompleto(rx.mRxBuf())), int('4'));
    // Read as a measurement, the short frame is a bad reply, not the stale beams behind it.
    QVERIFY(!DecodificaMisura(FrameCompleto(rx.mRxBuf())).has_value());
}

void TestFrames::receiverEvents() {
    using E = FrameReceiver::Evento;
    FrameReceiver rx;
    // The events run as follows. Scartato comes before STX. Iniziato comes on STX, with one byte
    // counted. Memorizzato comes for each byte after that, 0x02 included. Completo comes on ETX,
    // and Scartato again until the next STX.
    QCOMPARE(rx.RiceviByte(0x41), E::Scartato);
    QCOMPARE(rx.RiceviByte(0x02), E::Iniziato);
    QCOMPARE(rx.mRx(), 1);
    QCOMPARE(rx.RiceviByte(0x41), E::Memorizzato);
    QCOMPARE(HexStringa(rx.ricevuti()), QStringLiteral("0241"));
    QCOMPARE(rx.RiceviByte(0x02), E::Memorizzato);
    QCOMPARE(rx.mRx(), 3);
    QCOMPARE(rx.RiceviByte(0x03), E::Completo);
    QCOMPARE(HexStringa(rx.ricevuti()), QStringLiteral("02410203"));
    QCOMPARE(rx.RiceviByte(0x03), E::Scartato);
    // A new window starts waiting for an STX, whatever it was in the middle of.
    rx.RiceviByte(0x02);
    rx.Reimposta();
    QCOMPARE(rx.RiceviByte(0x41), E::Scartato);
    // The first line of the overflow text names receiver status 1. TestoRecSts puts the status
    // number and the message on two lines.
    QCOMPARE(TestoFrameTroppoLungo().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Auto sts: 1"));
    QCOMPARE(TestoRecSts(13, QStringLiteral("x")), QStringLiteral("Rec sts: 13\nx"));
}

// A body needs at least 24 bytes, six per beam: four decimal digits of lux, then two verdict
// characters read as Windows-1252. A byte beyond that is ignored. A shorter body, or anything
// other than a digit among the four, refuses the whole reply.
void TestFrames::misura_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("lux");
    QTest::addColumn<QString>("verdicts");
    QTest::newRow("0000 and 9999") << QByteArray("0000OO9999##0450O+1234xy") << true
                                   << QList<int>{0, 9999, 450, 1234} << QStringLiteral("OO##O+xy");
    QTest::newRow("verdict in Windows-1252") << QByteArray("0001\xE8O0002OO0003OO0004OO") << true
                                             << QList<int>{1, 2, 3, 4} << QStringLiteral("èOOOOOOO");
    QTest::newRow("a byte more is still read")
        << QByteArray("0600OO1200OO0600OO1200OOZ") << true << QList<int>{600, 1200, 600, 1200}
        << QStringLiteral("OOOOOOOO");
    // One byte short of the 24-byte body, which makes the frame 29 bytes.
    QTest::newRow("29 bytes") << QByteArray("0600OO1200OO0600OO1200O") << false << QList<int>{} << QString();
    QTest::newRow("letter in a digit")
        << QByteArray("0600OO1200OO06A0OO1200OO") << false << QList<int>{} << QString();
    QTest::newRow("blank in a digit")
        << QByteArray("0600OO1200OO0600OO 200OO") << false << QList<int>{} << QString();
    QTest::newRow("sign in a digit") << QByteArray("-600OO1200OO0600OO1200OO") << false << QList<int>{}
                                     << QString();
}

void TestFrames::misura() {
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QList<int>, lux);
    QFETCH(QString, verdicts);
    const auto fasci = DecodificaMisura(BuildFrame(body));
    QCOMPARE(fasci.has_value(), ok);
    if (!ok)
        return;
    for (int k = 0; k < 4; ++k) {
        // verdicts holds two characters per beam, vertical before horizontal.
        QCOMPARE((*fasci)[k].Lux, lux[k]);
        QCOMPARE((*fasci)[k].EsitoVert, verdicts.mid(2 * k, 1));
        QCOMPARE((*fasci)[k].EsitoOriz, verdicts.mid(2 * k + 1, 1));
    }
}

void TestFrames::righeMisura() {
    // RigheMisura lists each beam as L, V, O in beam order. Scambio inserts these lines at the
    // top, which is why tst_exchange sees them reversed.
    const auto fasci = DecodificaMisura(BuildFrame("0600OA1200OB0037#C9999RD"));
    QVERIFY(fasci);
    QCOMPARE(RigheMisura(*fasci), QStringList({"L0=600", "V0=O", "O0=A", "L1=1200", "V1=O", "O1=B", "L2=37",
                                               "V2=#", "O2=C", "L3=9999", "V3=R", "O3=D"}));
}

void TestFrames::campi_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("identity");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("fields");
    // Identity body: U, then six values, each followed by 0x17.
    const QByteArray six = "UKT5\x17Make\x17OM1\x17SN1\x17"
                           "31/12/2030\x17Rossi\x17";
    const QByteArray sixFrame = BuildFrame(six);
    // The decoder returns one more element than there are values, and the last holds the frame's
    // check character.
    QTest::newRow("identity of six fields: seven elements")
        << sixFrame << true << true << QStringList{"KT5",
                                                   "Make",
                                                   "OM1",
                                                   "SN1",
                                                   "31/12/2030",
                                                   "Rossi",
                                                   QString(QLatin1Char(sixFrame[sixFrame.size() - 2]))};
    QTest::newRow("identity without U") << BuildFrame("XKT5\x17") << true << false << QStringList();
    // A three-byte frame has no byte where U should be.
    QTest::newRow("identity too short for U") << Hex("023203") << true << false << QStringList();
    const QByteArray ten = "950\x17"
                           "50\x17"
                           "1\x17"
                           "2\x17"
                           "3\x17"
                           "4\x17"
                           "5\x17"
                           "6\x17"
                           "7\x17"
                           "8\x17";
    const QByteArray tenFrame = BuildFrame(ten);
    QTest::newRow("calibration of ten fields: eleven elements")
        << tenFrame << false << true << QStringList{"950",
                                                    "50",
                                                    "1",
                                                    "2",
                                                    "3",
                                                    "4",
                                                    "5",
                                                    "6",
                                                    "7",
                                                    "8",
                                                    QString(QLatin1Char(tenFrame[tenFrame.size() - 2]))};
    QTest::newRow("calibration without C")
        << Hex("02414244393517") + Hex("3103") << false << false << QStringList();
    // An empty body still decodes to one element, the check character. 0x02+0x41+0x42+0x43 sums to
    // 200, so that element is "0".
    QTest::newRow("calibration with no fields") << BuildFrame("") << false << true << QStringList{"0"};
    // 0xE8 decodes to è. The byte sum is 200+0x55+0xE8+0x17 = 540, and 540 mod 256 = 28, so the
    // check element is "8".
    QTest::newRow("Windows-1252 text")
        << BuildFrame("U\xE8\x17") << true << true << QStringList{QStringLiteral("è"), "8"};
}

void TestFrames::campi() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, identity);
    QFETCH(bool, ok);
    QFETCH(QStringList, fields);
    const auto decoded = identity ? DecodificaIdentita(frame) : DecodificaCalibrazione(frame);
    QCOMPARE(decoded.has_value(), ok);
    if (ok)
        QCOMPARE(*decoded, fields);
}

void TestFrames::statoEConferma() {
    // StatoStrumento gives the body's first byte, or -1 when the frame is too short to hold one.
    // ScritturaConfermata accepts a body of 0xFF and refuses both 0x00 and an empty body.
    QCOMPARE(StatoStrumento(Hex("02414243313903")), int('1'));
    QCOMPARE(StatoStrumento(Hex("023203")), -1);
    QVERIFY(ScritturaConfermata(Hex("02414243FF3903")));
    QVERIFY(!ScritturaConfermata(BuildFrame(Hex("00"))));
    QVERIFY(!ScritturaConfermata(BuildFrame("")));
}

void TestFrames::impostazioni_data() {
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("settings"); // TestoImpostazioni afterwards
    QTest::addColumn<int>("num");
    QTest::addColumn<QString>("error");
    // gComm holds 3, 19200, E, 7, 2 from an earlier read before each row.
    QTest::newRow("shipped") << QByteArray("Num=1\r\nBaud=9600\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n")
                             << true << "9600,N,8,1" << 1 << QString();
    // Blanks are trimmed and decimals rounded half to even: " 2 " becomes 2, 9600.4 becomes 9600,
    // 7.5 becomes 8 and 2.5 becomes 2.
    QTest::newRow("blanks, fractions, halves to even")
        << QByteArray("Num= 2 \r\nBaud=9600.4\r\nParity=O\r\nDataBit=7.5\r\nStopBit=2.5\r\n") << true
        << "9600,O,8,2" << 2 << QString();
    // Reading stops at the first bad key. Num is already stored as 1, and the rest of gComm keeps
    // 19200,E,7,2.
    QTest::newRow("missing Baud stops the reading")
        << QByteArray("Num=1\r\nParity=N\r\nDataBit=8\r\nStopBit=1\r\n") << false << "19200,E,7,2" << 1
        << "COMM/Baud mancante";
    // Keys read before the bad one are stored (Num 4, Baud 4800, parity S), while DataBit and
    // StopBit keep 7 and 2.
    QTest::newRow("non-numeric DataBit")
        << QByteArray("Num=4\r\nBaud=4800\r\nParity=S\r\nDataBit=otto\r\nStopBit=1\r\n") << false
        << "4800,S,7,2" << 4 << "COMM/DataBit non valido: \"otto\"";
    // 300 is refused for DataBit; Baud and parity are already stored, and DataBit stays 7.
    QTest::newRow("DataBit beyond a byte")
        << QByteArray("Num=1\r\nBaud=9600\r\nParity=N\r\nDataBit=300\r\nStopBit=1\r\n") << false
        << "9600,N,7,2" << 1 << "COMM/DataBit non valido: \"300\"";
    // 40000 is refused, so Num keeps 3 and nothing after it is read.
    QTest::newRow("Num beyond 16 bits") << QByteArray("Num=40000\r\nBaud=9600\r\n") << false << "19200,E,7,2"
                                        << 3 << "COMM/Num non valido: \"40000\"";
    // The comma is refused in the C locale, after Num has already been set to 1.
    QTest::newRow("thousands separator") << QByteArray("Num=1\r\nBaud=9,600\r\n") << false << "19200,E,7,2"
                                         << 1 << "COMM/Baud non valido: \"9,600\"";
    // With no [COMM] section, the very first key is missing.
    QTest::newRow("no section") << QByteArray() << false << "19200,E,7,2" << 3 << "COMM/Num mancante";
}

void TestFrames::impostazioni() {
    QFETCH(QByteArray, comm);
    QFETCH(bool, ok);
    QFETCH(QString, settings);
    QFETCH(int, num);
    QFETCH(QString, error);
    ProgramFolder folder(comm.isEmpty() ? QByteArray("[GENERAL]\r\n") : Ini(comm));
    // gComm is filled before each read so that each row shows which values the read overwrote.
    modComm().gComm = ImpostazioniComm{3, 19200, QStringLiteral("E"), 7, 2};
    QCOMPARE(LeggiImpostazioniComm(stato().FileIni), ok);
    QCOMPARE(TestoImpostazioni(modComm().gComm), settings);
    QCOMPARE(int(modComm().gComm.Num), num);
    QCOMPARE(modComm().ErroreImpostazioni, error);
}

void TestFrames::impostazioniDecimaleLocale() {
    // In the Italian locale the comma is the decimal separator. Num=1,5 rounds half to even to 2,
    // and Baud=9600.5 with a dot is still read, rounding to 9600.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    ProgramFolder folder(Ini("Num=1,5\r\nBaud=9600.5\r\nParity=E\r\nDataBit=7\r\nStopBit=1\r\n"));
    QVERIFY(LeggiImpostazioniComm(stato().FileIni));
    QCOMPARE(TestoImpostazioni(modComm().gComm), QStringLiteral("9600,E,7,1"));
    QCOMPARE(int(modComm().gComm.Num), 2);
}

// Speed, parity, data bits and stop bits, separated by commas. Parity is one letter of N, E, O, M
// or S, in either case, returned upper case. The rows accept 5 to 8 data bits, 1 or 2 stop bits
// and only a positive speed, and exactly four parts.
void TestFrames::interpretaImpostazioni_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed"); // baud/parity/data/stop, or the reason of the refusal
    QTest::newRow("shipped") << "9600,N,8,1"
                             << "9600/N/8/1";
    QTest::newRow("even, lower case") << "19200,e,7,2"
                                      << "19200/E/7/2";
    QTest::newRow("odd") << "4800,O,8,1"
                         << "4800/O/8/1";
    QTest::newRow("mark, 5 bits") << "1200,M,5,1"
                                  << "1200/M/5/1";
    QTest::newRow("space, 6 bits") << "2400,s,6,2"
                                   << "2400/S/6/2";
    QTest::newRow("parity X") << "9600,X,8,1"
                              << "parità non accettata \"X\"";
    QTest::newRow("parity empty") << "9600,,8,1"
                                  << "parità non accettata \"\"";
    QTest::newRow("parity two letters") << "9600,NE,8,1"
                                        << "parità non accettata \"NE\"";
    QTest::newRow("speed 0") << "0,N,8,1"
                             << "velocità non accettata \"0\"";
    QTest::newRow("speed negative") << "-9600,N,8,1"
                                    << "velocità non accettata \"-9600\"";
    QTest::newRow("4 data bits") << "9600,N,4,1"
                                 << "bit di dati non accettati \"4\"";
    QTest::newRow("9 data bits") << "9600,N,9,1"
                                 << "bit di dati non accettati \"9\"";
    QTest::newRow("0 stop bits") << "9600,N,8,0"
                                 << "bit di stop non accettati \"0\"";
    QTest::newRow("3 stop bits") << "9600,N,8,3"
                                 << "bit di stop non accettati \"3\"";
    QTest::newRow("three parts") << "9600,N,8"
                                 << "impostazioni non valide \"9600,N,8\"";
    QTest::newRow("five parts") << "9600,N,8,1,1"
                                << "impostazioni non valide \"9600,N,8,1,1\"";
}

void TestFrames::interpretaImpostazioni() {
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    QString reason;
    const auto p = InterpretaImpostazioni(text, &reason);
    // On refusal, the reason filled in by InterpretaImpostazioni is compared instead of the parsed
    // values.
    const QString got = p ? QStringLiteral("%1/%2/%3/%4")
                                .arg(p->Baud)
                                .arg(QLatin1Char(p->Parita))
                                .arg(p->BitDati)
                                .arg(p->BitStop)
                          : reason;
    QCOMPARE(got, parsed);
}

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
