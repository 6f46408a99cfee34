#include "testrun/exchange.h"

#include "base/ini.h"
#include "base/measurement.h"
#include "base/state.h"
#include "testrun/commSettings.h"
#include "testrun/frames.h"
#include "testrun/replies.h"

namespace {

// MCTC text: communication error.
constexpr int kTxtErroreComunicazione = 154;

QString AttesaDati() {
    return QStringLiteral("Attesa dati...");
}

// The fields a reply carried, without the element that holds the check character.
QStringList CampiCompleti(const QStringList& elementi) {
    return elementi.mid(0, elementi.size() - 1);
}

} // namespace

Exchange::Exchange(quint8 modeService, QObject* parent) : QObject(parent), modo_(modeService) {}

void Exchange::Carica() {
    auto passi = [](std::initializer_list<quint8> comandi) {
        QByteArray out;
        for (quint8 c : comandi)
            out.append(char(c));
        return out;
    };
    switch (modo_) {
    case msMisura:
        mPassi_ = passi({Command::Status, Command::ReadMeasurement});
        break;
    case msLeggiStrumento:
        mPassi_ = passi({Command::Status, Command::ReadIdentity, Command::ReadCalibration});
        break;
    case msScriviIdentita:
        mPassi_ = passi({Command::Status, Command::WriteIdentity, Command::WriteOperator});
        break;
    case msScriviDefault:
        mPassi_ = passi({Command::WriteIdentity, Command::WriteOperator, Command::WriteCalibration});
        break;
    default:
        mPassi_.clear();
        break;
    }
    mUltimoPasso_ = short(mPassi_.size() - 1);
    // The write-back of the defaults shows no title until its first reply is accepted.
    mTitolo_ = modo_ == msScriviDefault || mPassi_.isEmpty() ? QString() : TestoMctc(152);
    testo_ = mTitolo_;
    mEsito_ = ntfCommFallito;
    emit mostra();
}

void Exchange::Avvia(bool portaAperta, const QString& motivo) {
    rx_.Reimposta();
    if (!portaAperta) {
        // Nothing can reach the instrument: say why (port and cause) and end.
        Termina(motivo, kDurataPortaNonAperta, ntfCommFallito);
        return;
    }
    if (mPassi_.isEmpty()) {
        // Not an exchange mode: there is nothing to send.
        Termina(TestoMctc(kTxtErroreComunicazione), kDurataErrore, ntfCommFallito);
        return;
    }
    if (modo_ == msScriviDefault) {
        const QString& ini = stato().FileIni;
        QStringList& dati = misura().DatiStrumento;
        dati.clear();
        for (const char* chiave :
             {"Comm_Modello", "Comm_Marca", "Comm_NOmologazione", "Comm_NSerie", "Comm_ScadRevisione"}) {
            QString valore;
            LeggiIni(ini, QStringLiteral("LAMPAVISTA"), QLatin1String(chiave), valore);
            dati << valore;
        }
        QString operatore;
        LeggiIni(ini, QStringLiteral("VEICOLO"), QStringLiteral("Operatore"), operatore);
        dati << operatore;
        mDati_ = DatiDaCampi(dati);
    }
    mPasso_ = 0;
    PreparaComando(quint8(mPassi_.at(0)));
    InviaComando();
}

void Exchange::PreparaComando(quint8 passo) {
    mComando_ = passo;
    if (passo == Command::WriteCalibration) {
        // Read again at every send and resend: the settings file is the source of the values.
        const QStringList valori = LeggiCalibrazioneIni(stato().FileIni);
        misura().DatiCalibrazione = valori;
        mDati_ = DatiDaCampi(valori);
    }
    const QByteArray frame = ::PreparaComando(passo, mDati_);
    if (!frame.isEmpty())
        modComm().gTxFrame = frame;
}

void Exchange::InviaComando() {
    const QByteArray& frame = modComm().gTxFrame;
    hexTx_ = HexStringa(frame);
    mTick_ = 0;
    lampada_ = Lampada::Bianca;
    mStatoCom_ = comInAttesa;
    emit invia(frame);
    // The timer runs also when the write failed (the line went away): the silence then ends the
    // exchange through the resends, instead of leaving it waiting for ever.
    ImpostaTimer(kIntervalloAttesa, true);
    emit mostra();
}

void Exchange::ImpostaTimer(int intervallo, bool attivo) {
    intervallo_ = intervallo;
    timerAttivo_ = attivo;
    emit timerCambiato(intervallo, attivo);
}

void Exchange::Termina(const QString& testo, int durata, short esito) {
    testo_ = testo;
    ImpostaTimer(durata, true);
    mEsito_ = esito;
    mStatoCom_ = comFinito;
    emit mostra();
    emit terminato(esito);
}

void Exchange::Tick() {
    if (interrotto_)
        return;
    switch (mStatoCom_) {
    case comInAttesa:
        ++mTick_;
        lampada_ = mTick_ % 2 == 1 ? Lampada::Bianca : Lampada::Rossa;
        if (mTick_ * intervallo_ > kAttesaMassima) {
            PreparaComando(mComando_);
            InviaComando();
            ++mRitentativi_;
            if (mRitentativi_ > kRitentativiMassimi) {
                Termina(TestoMctc(153), kDurataNessunaRisposta, ntfCommFallito);
                return;
            }
        }
        emit mostra();
        break;
    case comRisposta:
        ElaboraRisposta();
        break;
    case comFinito:
        ImpostaTimer(intervallo_, false);
        // In debug mode the window stays open with its lines and list until the close button.
        if (!stato().DebugMode)
            emit chiusura();
        break;
    default:
        break;
    }
}

QStringList Exchange::Ricevi(QByteArrayView bytes) {
    QStringList errori;
    if (interrotto_)
        return errori;
    // The hexadecimal line shows the frame as it stood after the last byte stored; it is rendered once
    // per read, not once per byte, so a flood costs no more than its bytes.
    int mostrati = -1;
    for (char c : bytes) {
        switch (rx_.RiceviByte(quint8(c))) {
        case FrameReceiver::Evento::Memorizzato:
            mostrati = rx_.mRx();
            break;
        case FrameReceiver::Evento::Completo:
            mostrati = rx_.mRx();
            // Whatever the state, also after a final text: the next tick judges the frame.
            mStatoCom_ = comRisposta;
            break;
        case FrameReceiver::Evento::TroppoLungo:
            if (errori.isEmpty())
                errori << TestoFrameTroppoLungo();
            break;
        default:
            break;
        }
    }
    if (mostrati >= 0) {
        // Nothing was stored after that: later bytes were dropped, or an STX rewrote index 0 with an STX.
        hexRx_ = HexStringa(rx_.mRxBuf().first(mostrati));
        emit mostra();
    }
    return errori;
}

void Exchange::Interrompi() {
    interrotto_ = true;
    ImpostaTimer(intervallo_, false);
}

void Exchange::ElaboraRisposta() {
    lampada_ = Lampada::Verde;
    ImpostaTimer(intervallo_, false);
    mStatoCom_ = comInattivo;

    const QByteArrayView buf = rx_.mRxBuf();
    if (!ControlloValido(buf)) {
        Termina(TestoMctc(kTxtErroreComunicazione), kDurataErrore, ntfCommFallito);
        return;
    }
    switch (Giudica(FrameCompleto(buf))) {
    case Giudizio::Ancora:
        --mPasso_;
        Avanza();
        break;
    case Giudizio::Avanti:
        Avanza();
        break;
    case Giudizio::Errore154:
        Termina(TestoMctc(kTxtErroreComunicazione), kDurataErrore, ntfCommFallito);
        break;
    case Giudizio::Errore155:
        Termina(TestoMctc(155), kDurataErrore, ntfCommFallito);
        break;
    }
}

Exchange::Giudizio Exchange::Giudica(QByteArrayView frame) {
    Misura& m = misura();
    const int stato = StatoStrumento(frame);
    switch (modo_) {
    case msMisura:
        if (mComando_ == Command::Status) {
            if (stato == '1' || stato == '2')
                return Giudizio::Ancora;
            return stato == '4' ? Giudizio::Avanti : Giudizio::Errore154;
        }
        if (mComando_ == Command::ReadMeasurement) {
            // A reply too short or with no digits where the readings stand is refused like a damaged one.
            const auto fasci = DecodificaMisura(frame);
            if (!fasci)
                return Giudizio::Errore154;
            m.RisultatiFasci = *fasci;
            for (const QString& riga : RigheMisura(*fasci))
                AggiungiRiga(riga);
            mEsito_ = ntfCommOk;
            return Giudizio::Avanti;
        }
        break;
    case msLeggiStrumento:
        if (mComando_ == Command::Status)
            return stato == '1' ? Giudizio::Avanti : Giudizio::Errore154;
        if (mComando_ == Command::ReadIdentity || mComando_ == Command::ReadCalibration) {
            const bool identita = mComando_ == Command::ReadIdentity;
            const auto campi = identita ? DecodificaIdentita(frame) : DecodificaCalibrazione(frame);
            if (!campi)
                return Giudizio::Errore155;
            (identita ? m.DatiStrumento : m.DatiCalibrazione) = *campi;
            for (const QString& campo : CampiCompleti(*campi))
                AggiungiRiga(campo);
            if (!identita)
                mEsito_ = ntfCommOk;
            return Giudizio::Avanti;
        }
        break;
    case msScriviIdentita:
        if (mComando_ == Command::Status) {
            if (stato != '1')
                return Giudizio::Errore154;
            mDati_ = DatiDaCampi(m.DatiStrumento);
            return Giudizio::Avanti;
        }
        if (mComando_ == Command::WriteIdentity || mComando_ == Command::WriteOperator) {
            if (!ScritturaConfermata(frame))
                return Giudizio::Errore154;
            mEsito_ = ntfCommOk;
            return Giudizio::Avanti;
        }
        break;
    case msScriviDefault:
        // The write-back is judged by the check byte alone.
        return Giudizio::Avanti;
    default:
        break;
    }
    return Giudizio::Errore154;
}

void Exchange::Avanza() {
    ++mPasso_;
    if (mPasso_ > mUltimoPasso_) {
        Termina(TestoMctc(156), kDurataCompletato, ntfCommOk);
        return;
    }
    testo_ = AttesaDati();
    PreparaComando(quint8(mPassi_.at(mPasso_)));
    // The next command leaves on the tick that accepted the previous reply.
    InviaComando();
}
