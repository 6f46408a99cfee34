/*
 * Plays the instrument's side of the link. Option text is decoded into bytes and stored by
 * applica, either as lasting settings or as one-shot faults. rispondi takes each complete frame
 * and passes it through the close, silence and check gates. It then has replyBody build the body
 * for the command code and lets a scripted override replace it. Finally it frames the body and
 * applies the overlong, bad-check, garbage and flood faults, using each one up. State persists
 * between frames: the status position, identity and calibration written over the link, and the
 * fault counters.
 */
#include "simulator.h"

#include "base/ansi.h"
#include "testrun/frames.h"

#include <cctype>

namespace {

// Every field is followed by the terminator, the last one included: {"a","b"} gives a, FE, b, FE,
// and an empty list gives nothing.
QByteArray Fields(const QList<QByteArray>& fields) {
    QByteArray out;
    for (const QByteArray& f : fields) {
        out.append(f);
        out.append(char(LinkByte::FieldEnd));
    }
    return out;
}

// The payload of a command frame: the bytes between the command code and CHK.
QByteArray Payload(QByteArrayView frame) {
    // A frame under 7 bytes has no payload. A 9-byte frame yields its bytes 5 and 6, leaving the
    // last two.
    if (frame.size() < 7)
        return {};
    return frame.sliced(5, frame.size() - 7).toByteArray();
}

// The terminator after the last field leaves an empty last element, which is dropped; an empty
// payload therefore gives no fields.
QList<QByteArray> SplitFields(const QByteArray& payload) {
    QList<QByteArray> fields = payload.split(char(LinkByte::FieldEnd));
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

// Accepts surrounding whitespace and rejects negatives and non-numbers, leaving out unchanged on
// failure.
bool ParseCount(const QString& text, int& out) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    out = n;
    return true;
}

} // namespace

// "a\\\\b" gives a, backslash, b. "\x41" gives the single byte 0x41. "\xZ1" and a "\x4" at the end
// keep the backslash and copy the rest literally.
QByteArray DecodificaTesto(const QString& testo) {
    const QByteArray raw = AdAnsi(testo);
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
            out.append('\\');
            ++i;
        } else if (raw[i] == '\\' && i + 3 < raw.size() && (raw[i + 1] == 'x' || raw[i + 1] == 'X')) {
            bool ok = std::isxdigit(quint8(raw[i + 2])) && std::isxdigit(quint8(raw[i + 3]));
            const int b = raw.mid(i + 2, 2).toInt(nullptr, 16);
            if (ok) {
                out.append(char(b));
                i += 3;
            } else {
                out.append(raw[i]);
            }
        } else {
            out.append(raw[i]);
        }
    }
    return out;
}

// Splitting comes before decoding, so "\x2C" survives as a comma inside an element. An empty text
// yields one empty element.
QList<QByteArray> DecodificaLista(const QString& testo) {
    QList<QByteArray> list;
    for (const QString& part : testo.split(QLatin1Char(',')))
        list.append(DecodificaTesto(part));
    return list;
}

Simulatore::Simulatore() {
    // Defaults that make a measurement pass the workshop's default limits: dipped beams 0600
    // (60000, between 3750 and 90000), main beams 1200 (120000, between 20000 and 150000), all aimed.
    statuses_ = {"1", "4"};
    beams_ = {"0600OO", "1200OO", "0600OO", "1200OO"};
    identity_ = {"KT5", "Lampavista Sim", "OM-0001", "SIM00001", "31/12/2030"};
    calibration_ = {"950", "50", "100", "200", "300", "400", "500", "600", "700", "800"};
}

// True for every name except close and help.
bool Simulatore::vuoleValore(const QString& nome) {
    static const QStringList flags = {QStringLiteral("close"), QStringLiteral("help")};
    return !flags.contains(nome);
}

QString Simulatore::applica(const QString& nome, const QString& valore) {
    if (nome == QLatin1String("status")) {
        // The position resets so that the new sequence starts at its first element.
        statuses_ = DecodificaLista(valore);
        statusPos_ = 0;
    } else if (nome == QLatin1String("beams")) {
        const QList<QByteArray> beams = DecodificaLista(valore);
        // Only the number of groups is checked, not their content.
        if (beams.size() != 4)
            return QStringLiteral("beams wants four groups");
        beams_ = beams;
    } else if (nome == QLatin1String("identity")) {
        // An empty value means no fields; DecodificaLista would give one empty field.
        identity_ = valore.isEmpty() ? QList<QByteArray>() : DecodificaLista(valore);
    } else if (nome == QLatin1String("calibration")) {
        calibration_ = valore.isEmpty() ? QList<QByteArray>() : DecodificaLista(valore);
    } else if (nome == QLatin1String("reply")) {
        const qsizetype eq = valore.indexOf(QLatin1Char('='));
        bool ok = false;
        // "41=0102" gives code 0x41 and body 01 02. Without '=', left(-1) returns the whole text,
        // hence the eq < 0 test.
        const int code = valore.left(eq).toInt(&ok, 16);
        if (eq < 0 || !ok || code < 0 || code > 255)
            return QStringLiteral("reply wants CODE=HEXBODY");
        const QString hex = valore.mid(eq + 1).trimmed();
        // An empty body removes the override, so the normal reply returns.
        if (hex.isEmpty())
            overrides_.remove(code);
        else
            overrides_[code] = QByteArray::fromHex(hex.toLatin1());
    } else if (nome == QLatin1String("silence")) {
        if (!ParseCount(valore, silence_))
            return QStringLiteral("silence wants a count");
    } else if (nome == QLatin1String("bad-check")) {
        if (!ParseCount(valore, badCheck_))
            return QStringLiteral("bad-check wants a count");
    } else if (nome == QLatin1String("garbage")) {
        // A one-shot prefix; an empty value clears it.
        garbage_ = QByteArray::fromHex(valore.toLatin1());
    } else if (nome == QLatin1String("overlong")) {
        // N, or N:CODE for the next reply to that command (hex).
        const QStringList parti = valore.split(QLatin1Char(':'));
        bool ok = parti.size() <= 2;
        // Reset first, so "overlong 20" after "overlong 20:41" applies to any command. Lengths
        // under 6 are rejected because the fault frame has six fixed bytes; 0 turns it off.
        overlongCode_ = -1;
        if (ok && parti.size() == 2)
            overlongCode_ = parti.at(1).trimmed().toInt(&ok, 16);
        if (!ok || overlongCode_ > 255 || !ParseCount(parti.at(0), overlong_) ||
            (overlong_ != 0 && overlong_ < 6))
            return QStringLiteral("overlong wants a length of at least 6, and a command code after \":\"");
    } else if (nome == QLatin1String("flood")) {
        if (!ParseCount(valore, flood_))
            return QStringLiteral("flood wants a count of bytes");
    } else if (nome == QLatin1String("trickle")) {
        if (!ParseCount(valore, trickle_))
            return QStringLiteral("trickle wants a count of bytes");
    } else if (nome == QLatin1String("close-after")) {
        if (!ParseCount(valore, closeAfter_))
            return QStringLiteral("close-after wants a count");
    } else if (nome == QLatin1String("close")) {
        // Never reset here; once set, Line closes after this control line.
        closeNow_ = true;
    } else {
        return QStringLiteral("unknown option %1").arg(nome);
    }
    return {};
}

QByteArray Simulatore::replyBody(quint8 code, QByteArrayView frame, QStringList& notes, bool& answer) {
    answer = true;
    QByteArray body;
    switch (code) {
    case Command::Status:
        if (!statuses_.isEmpty())
            body = statuses_.at(qMin(statusPos_, int(statuses_.size()) - 1));
        ++statusPos_;
        return body;
    case Command::ReadMeasurement:
        // The groups are concatenated without separators; the defaults give 24 bytes.
        for (const QByteArray& beam : beams_)
            body.append(beam);
        break;
    case Command::ReadIdentity:
        body = "U" + Fields(identity_);
        break;
    case Command::ReadCalibration:
        body = Fields(calibration_);
        break;
    case Command::WriteIdentity:
        // Write commands store the payload, so a later ReadIdentity or ReadCalibration returns
        // what was written.
        identity_ = SplitFields(Payload(frame));
        body = QByteArray(1, char(LinkByte::Ack));
        break;
    case Command::WriteOperator: {
        QByteArray op = Payload(frame);
        if (op.endsWith('\0'))
            op.chop(1);
        operator_ = op;
        body = QByteArray(1, char(LinkByte::Ack));
        break;
    }
    case Command::WriteCalibration:
        calibration_ = SplitFields(Payload(frame));
        body = QByteArray(1, char(LinkByte::Ack));
        break;
    // answer is false, so an unknown command gets no reply even when an override exists for its
    // code.
    default:
        notes << QStringLiteral("# unknown command %1, no reply").arg(HexStringa(QByteArray(1, char(code))));
        answer = false;
        return {};
    }
    // A new exchange starts its status sequence afresh.
    statusPos_ = 0;
    return body;
}

Simulatore::Azione Simulatore::rispondi(QByteArrayView frame) {
    Azione a;
    // closeAfter_ of -1 never closes. With "close-after 2", two frames pass (2, then 1, then 0)
    // and the third closes the line. The count falls even for frames later silenced or rejected.
    if (closeAfter_ == 0) {
        a.chiudi = true;
        return a;
    }
    if (closeAfter_ > 0)
        --closeAfter_;
    // Silence comes before the check test, so a silenced frame uses up the count even when its
    // check byte is wrong.
    if (silence_ > 0) {
        --silence_;
        a.note << QStringLiteral("# silent (%1 more)").arg(silence_);
        return a;
    }
    if (!ControlloValido(frame)) {
        a.note << QStringLiteral("# bad check byte, no reply");
        return a;
    }
    if (frame.size() < 6) {
        a.note << QStringLiteral("# no command code, no reply");
        return a;
    }
    const quint8 code = quint8(frame[4]);
    bool answer = false;
    QByteArray body = replyBody(code, frame, a.note, answer);
    if (!answer)
        return a;
    // The override is applied after replyBody, so write commands still store their data and the
    // status sequence still restarts.
    if (overrides_.contains(code))
        body = overrides_.value(code);

    QByteArray reply = BuildFrame(body);
    // The length is 4 + (N - 6) + 2: N = 10 gives four 'X' bytes. The fault is used once, while
    // overlongCode_ keeps its value.
    if (overlong_ > 0 && (overlongCode_ < 0 || overlongCode_ == code)) {
        // No 0x03 before the last byte: the receiver's buffer fills up first.
        reply = QByteArrayLiteral("\x02"
                                  "ABC") +
                QByteArray(overlong_ - 6, 'X');
        reply.append(char(CheckByte(reply)));
        reply.append(char(LinkByte::ETX));
        overlong_ = 0;
    }
    if (badCheck_ > 0) {
        --badCheck_;
        // Changes the byte before the last, cycling its offset from 0x30 over ten values: 0x35
        // becomes 0x36, and 0x39 becomes 0x30. Overlong replies are altered too.
        char& chk = reply[reply.size() - 2];
        chk = char(0x30 + (chk - 0x30 + 1) % 10);
    }
    if (!garbage_.isEmpty()) {
        // Queued as a separate write ahead of the reply and used once.
        a.scritture << garbage_;
        garbage_.clear();
    }
    a.scritture << reply;
    // The flood is handed to Line once and cleared, so it follows only this reply.
    a.diluvio = flood_;
    flood_ = 0;
    return a;
}

QString Simulatore::uso() {
    return QStringLiteral(
        "Usage: lampavista-sim [options]\n"
        "Opens a pseudo-terminal, prints its device path on the first line of standard output and answers\n"
        "the instrument link's commands as a headlamp tester does. Every frame received or sent is logged\n"
        "as one line, \"RX <hex>\" or \"TX <hex>\"; other events start with \"#\".\n"
        "\n"
        "  --link PATH         also reach the device through a symbolic link at PATH\n"
        "  --log FILE          write the log to FILE instead of standard output\n"
        "  --status LIST       status characters answered to successive polls (default 1,4); the last\n"
        "                      repeats; any other command starts the sequence again\n"
        "  --beams G0,G1,G2,G3 the four beam groups: four digits, vertical and horizontal verdict\n"
        "                      (default 0600OO,1200OO,0600OO,1200OO: dipped left, main left, dipped\n"
        "                      right, main right)\n"
        "  --identity LIST     identity fields (default KT5,Lampavista Sim,OM-0001,SIM00001,31/12/2030)\n"
        "  --calibration LIST  calibration values MaxManopola,MinManopola,S1..S8\n"
        "  --reply CODE=HEX    answer command CODE (hex) with this body instead (empty HEX: normal again)\n"
        "  --trickle N         write the replies N bytes at a time, 1 ms apart (0: whole, the default)\n"
        "faults, each for the next command(s) only:\n"
        "  --silence N         leave the next N commands unanswered\n"
        "  --bad-check N       send the next N replies with a wrong check byte\n"
        "  --garbage HEX       send these bytes before the next reply\n"
        "  --overlong N[:CODE] send an N-byte frame (no 0x03 before its end) as the next reply (to\n"
        "                      command CODE, hex, when given)\n"
        "  --flood N           after the next reply, N random bytes (0x02 and 0x03 among them) at full\n"
        "                      speed; commands that arrive meanwhile are not answered\n"
        "  --close-after N     answer N more commands, then close the line at the next one\n"
        "  --close             close the line now (control line only)\n"
        "\n"
        "In texts, \\xNN stands for any byte, \\\\ for a backslash, and \\x2C for a comma inside a list.\n"
        "Standard input takes control lines with the same names without \"--\" (\"silence 3\",\n"
        "\"status 2,1,4\", \"close\"); each applied line is logged as \"# ok <line>\".\n");
}
