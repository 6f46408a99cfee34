#pragma once
// The frame receiver: every byte read from the port is handed to RiceviByte, in order. It looks for an
// STX, stores the frame from index 0 of a fixed 106-byte buffer and completes it at the first 0x03. The
// buffer is never cleared: behind the ETX of a short frame the tail of an earlier, longer frame stays,
// which is why a reply is always read only up to its first 0x03 (FrameCompleto, ControlloValido).
#include <QByteArrayView>
#include <QString>

#include <array>

class FrameReceiver {
public:
    static constexpr int DimBuffer = 106;

    enum class Evento {
        Scartato,    // outside a frame and not an STX: dropped
        Iniziato,    // an STX began a frame at index 0
        Memorizzato, // a byte was added to the frame
        Completo,    // the byte was the frame's ETX: the frame is complete
        TroppoLungo, // a byte found the buffer full: the frame was dropped (reported once)
    };

    // Advances the receiver by one byte.
    // A frame that grows past 106 bytes is dropped: the byte that has no place is not stored, the event
    // is TroppoLungo, and the receiver waits for the next STX, so the rest of that frame is dropped
    // silently.
    Evento RiceviByte(quint8 b);

    // Back to waiting for an STX, as when the instrument window loads. The buffer keeps its bytes.
    void Reimposta() { bytStsRx_ = 0; }

    // 0 waiting for STX, 1 inside a frame.
    quint8 bytStsRx() const { return bytStsRx_; }
    // The index at which the next byte is stored.
    int mRx() const { return mRx_; }
    // The whole buffer, including what earlier frames left behind the current one.
    QByteArrayView mRxBuf() const { return {reinterpret_cast<const char*>(mRxBuf_.data()), DimBuffer}; }
    // The bytes received so far in the current (or last) frame.
    QByteArrayView ricevuti() const { return mRxBuf().first(mRx_); }

private:
    quint8 bytStsRx_ = 0;
    int mRx_ = 0;
    std::array<quint8, DimBuffer> mRxBuf_{};
};

// Texts of the "Err Rs232" boxes.
// A failure while handling a receive event: "Rec sts: ", the event number, a line break, the description.
QString TestoRecSts(int evento, const QString& descrizione);
// A failure inside the receiver: "Auto sts: ", the receiver state, a line break, the description.
QString TestoAutoSts(int stato, const QString& descrizione);
// The receiver's one failure: a frame longer than the buffer (reported with receiver state 1).
QString TestoFrameTroppoLungo();

// Event numbers of the receive-error box.
constexpr int EventoPrimaDelTipo = -1; // before the kind of event was known
constexpr int EventoRicezione = 13;
constexpr int EventoInvio = 11;
