// Arbitrary bytes on the instrument line: the receiver and every reply decoder must neither crash nor
// read outside the frame, and a command built from arbitrary data must come back intact through the
// receiver when it holds no 0x03.
#include "testrun/commSettings.h"
#include "testrun/frames.h"
#include "testrun/receiver.h"
#include "testrun/replies.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Aborting turns any broken property into a crash, so the fuzzer keeps the input that caused it.
void Check(bool ok) {
    if (!ok)
        std::abort();
}

void DecodeAll(QByteArrayView frame) {
    ControlloValido(frame);
    StatoStrumento(frame);
    ScritturaConfermata(frame);
    // A decoded measurement is accepted only from a frame of at least 30 bytes; each beam's lux
    // must lie in 0..9999 with one-character outcomes, and the rows built from any beam list must
    // number 12.
    if (const auto fasci = DecodificaMisura(frame)) {
        Check(frame.size() >= 30);
        for (const RisultatoFascio& f : *fasci)
            Check(f.Lux >= 0 && f.Lux <= 9999 && f.EsitoVert.size() == 1 && f.EsitoOriz.size() == 1);
        Check(RigheMisura(*fasci).size() == 12);
    }
    if (const auto id = DecodificaIdentita(frame))
        Check(!id->isEmpty());
    if (const auto cal = DecodificaCalibrazione(frame))
        Check(!cal->isEmpty());
    // The field decoder is also run from offset 0 on every frame.
    DecodificaCampi(frame, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    FrameReceiver rx;
    for (char c : bytes) {
        const auto ev = rx.RiceviByte(quint8(c));
        // After every byte, the count of bytes held must stay between 0 and the buffer size.
        Check(rx.mRx() >= 0 && rx.mRx() <= FrameReceiver::DimBuffer);
        HexStringa(rx.ricevuti());
        if (ev == FrameReceiver::Evento::Completo) {
            // The trimmed frame must be exactly the bytes received, from STX to ETX.
            const QByteArrayView frame = FrameCompleto(rx.mRxBuf());
            Check(frame.size() == rx.mRx() && frame.front() == char(LinkByte::STX) &&
                  frame.back() == char(LinkByte::ETX));
            DecodeAll(frame);
            // The decoders also see the whole receive buffer, so they must not rely on the view
            // ending at ETX.
            DecodeAll(rx.mRxBuf());
        }
    }
    // The raw input is decoded as if it were a whole frame.
    DecodeAll(bytes);

    if (size > 0) {
        // The first byte is the step and the rest is the data, so an input of one byte builds a
        // command with empty data.
        const quint8 passo = data[0];
        const QByteArray dati = bytes.mid(1);
        const QByteArray frame = PreparaComando(passo, dati);
        // An ETX inside the data would end the frame early, and a frame larger than the buffer
        // cannot be held, so the round trip is checked only without either.
        if (!frame.isEmpty() && !dati.contains(char(LinkByte::ETX)) &&
            frame.size() <= FrameReceiver::DimBuffer) {
            Check(ControlloValido(frame));
            FrameReceiver back;
            FrameReceiver::Evento last = FrameReceiver::Evento::Scartato;
            for (char c : frame)
                last = back.RiceviByte(quint8(c));
            // The receiver must report Completo exactly at the last byte and hold the whole frame.
            Check(last == FrameReceiver::Evento::Completo && back.ricevuti() == QByteArrayView(frame));
        }
    }
    // The settings parser also gets the input, read as Latin-1.
    InterpretaImpostazioni(QString::fromLatin1(bytes));
    return 0;
}
