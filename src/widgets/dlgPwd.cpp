/*
 * Runs the password prompt. The opener sets the expected text and the caption; the first show
 * loads the captions, and each activation focuses the box and starts a single-shot timer whose
 * timeout accepts the dialog. Typing, Enter and Esc only restart that timer with different
 * intervals. Every ending goes through done, which unloads once, emits PwdReady with a result
 * judged from what was typed, and schedules the deletion.
 */
#include "widgets/dlgPwd.h"

#include "base/state.h"
#include "widgets/icons.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The dialog is parented to the holder and deletes itself after done, so the returned pointer is
// only good until that deferred deletion runs.
dlgPwd* dlgPwd::PerAzioneProtetta(QWidget* holder, const QString& atteso) {
    auto* dlg = new dlgPwd(holder);
    dlg->PwdDbg = false;
    dlg->PwdCurrent = atteso;
    dlg->PwdType = 0;
    dlg->PwdTitle = TestoMctc(kTxtPassword);
    return dlg;
}

dlgPwd::dlgPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPwd"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RegistraFinestra(this);
    setFixedSize(Px(3600), Px(1500));
    CentraSulloSchermo(this);

    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setGeometry(RectTw(120, 120, 3360, 420));
    txtPwd->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    txtPwd->installEventFilter(this);
    connect(txtPwd, &QLineEdit::textChanged, this, &dlgPwd::txtPwd_Change);

    const Icona icone[2] = {Icona::Conferma, Icona::Annulla};
    for (int i = 0; i < 2; ++i) {
        QPushButton* b = IconButton(this, QStringLiteral("cmd_%1").arg(i), DisegnaIcona(icone[i], 24),
                                    QSize(24, 24), font());
        b->setGeometry(RectTw(120 + i * 1740, 690, 1620, 660));
        b->setAutoDefault(false);
        cmd.append(b);
    }
    // OK does nothing: the dialog closes on its timer.
    connect(cmd[1], &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    tmrPwd = new QTimer(this);
    tmrPwd->setObjectName(QStringLiteral("tmrPwd"));
    // Single-shot, so the first expiry closes the dialog; each change restarts this one timer
    // rather than adding another.
    tmrPwd->setSingleShot(true);
    connect(tmrPwd, &QTimer::timeout, this, [this] { done(QDialog::Accepted); });
}

void dlgPwd::Form_Load() {
    ContaModifiche = 0;
    PwdDigitata.clear();
    // PwdType 1 upper-cases the caption; any other value leaves it as given.
    if (PwdType == 1)
        PwdTitle = PwdTitle.toUpper();
    setWindowTitle(PwdTitle);
    cmd[0]->setText(QStringLiteral("OK"));
    cmd[1]->setText(TestoMctc(kTxtAnnulla));
}

void dlgPwd::showEvent(QShowEvent* e) {
    // Form_Load runs once per dialog, on its first show, not on every show.
    if (!caricato_) {
        caricato_ = true;
        Form_Load();
    }
    QDialog::showEvent(e);
    activateWindow();
}

bool dlgPwd::event(QEvent* e) {
    // The base handles the event first; an activation after the unload is ignored so that the
    // timer of a closing dialog is not restarted.
    const bool result = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !scaricato_)
        Form_Activate();
    return result;
}

void dlgPwd::Form_Activate() {
    txtPwd->setFocus(Qt::ActiveWindowFocusReason);
    RiavviaTimer(IntervalloAttesa);
    // Filling the box raises txtPwd_Change, which finds the match, locks the box and shortens the
    // timer to IntervalloConferma.
    if (PwdDbg)
        txtPwd->setText(PwdCurrent);
}

void dlgPwd::RiavviaTimer(int intervallo) {
    tmrPwd->stop();
    tmrPwd->setInterval(intervallo);
    tmrPwd->start();
}

void dlgPwd::txtPwd_Change() {
    // Capped at 255 so that the quint8 count cannot wrap back below 2 and bring back the
    // first-change interval.
    if (ContaModifiche < 255)
        ++ContaModifiche;
    PwdDigitata = txtPwd->text();
    tmrPwd->stop();
    // Example: a first wrong change keeps the interval set at activation (IntervalloAttesa), while
    // the second and later wrong changes get IntervalloPausa; the right text locks the box and
    // closes after IntervalloConferma.
    if (PwdDigitata == PwdCurrent) {
        txtPwd->setEnabled(false);
        tmrPwd->setInterval(IntervalloConferma);
    } else if (ContaModifiche >= 2) {
        tmrPwd->setInterval(IntervalloPausa);
    }
    tmrPwd->start();
}

bool dlgPwd::eventFilter(QObject* watched, QEvent* e) {
    if (watched != txtPwd || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter closes after IntervalloConferma with whatever was typed; the result is judged at
        // the unload, so a wrong text still reports pwdErrata.
        tmrPwd->stop();
        txtPwd->setEnabled(false);
        RiavviaTimer(IntervalloConferma);
        return true;
    }
    if (key == Qt::Key_Escape) {
        // What was typed is emptied before closing, so the result is judged on an empty entry, not
        // on the box's text.
        PwdDigitata.clear();
        tmrPwd->stop();
        txtPwd->setEnabled(false);
        RiavviaTimer(IntervalloAnnulla);
        return true;
    }
    // Any other key goes on to the line edit.
    return false;
}

void dlgPwd::done(int r) {
    // Every way out (timer, cancel, the window's close button) unloads the dialog, which reports its
    // result exactly once.
    if (!scaricato_) {
        scaricato_ = true;
        Form_Unload();
        deleteLater();
    }
    QDialog::done(r);
}

void dlgPwd::Form_Unload() {
    // The match with the expected text is tested last, so it overrides both other results.
    quint8 result = pwdErrata;
    if (PwdDigitata.isEmpty())
        result = pwdNessuna;
    if (PwdDigitata == PwdCurrent)
        result = pwdCorretta;
    emit PwdReady(result);
    tmrPwd->stop();
}
