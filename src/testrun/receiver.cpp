#include "testrun/receiver.h"

#include "testrun/frames.h"

FrameReceiver::Evento FrameReceiver::RiceviByte(quint8 b) {
    if (bytStsRx_ == 0) {
        if (b != LinkByte::STX)
            return Evento::Scartato;
        mRx_ = 0;
        mRxBuf_[mRx_++] = b;
        bytStsRx_ = 1;
        return Evento::Iniziato;
    }
    if (mRx_ >= DimBuffer) {
        // Everything that follows belongs to the frame with no place; the next STX starts afresh.
        bytStsRx_ = 0;
        return Evento::TroppoLungo;
    }
    // A 0x02 inside a frame is stored like any other byte: only 0x03 ends a frame.
    mRxBuf_[mRx_++] = b;
    if (b == LinkByte::ETX) {
        bytStsRx_ = 0;
        return Evento::Completo;
    }
    return Evento::Memorizzato;
}

QString TestoRecSts(int evento, const QString& descrizione) {
    return QStringLiteral("Rec sts: %1\n%2").arg(evento).arg(descrizione);
}

QString TestoAutoSts(int stato, const QString& descrizione) {
    return QStringLiteral("Auto sts: %1\n%2").arg(stato).arg(descrizione);
}

QString TestoFrameTroppoLungo() {
    return TestoAutoSts(1,
                        QStringLiteral("Frame più lungo di %1 byte: scartato").arg(FrameReceiver::DimBuffer));
}
