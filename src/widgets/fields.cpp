#include "widgets/fields.h"

#include "base/fieldformat.h"
#include "base/ini.h"
#include "base/state.h"
#include "widgets/frmMsg.h"
#include "widgets/twips.h"
#include "widgets/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

namespace {

const char* const kTag = "Tag";

// What element 0 of an array hands down to the elements created from it.
void CopiaAspetto(const QWidget* from, QWidget* to) {
    to->setFont(from->font());
    to->resize(from->size());
    if (from->testAttribute(Qt::WA_SetPalette))
        to->setPalette(from->palette());
    to->setAutoFillBackground(from->autoFillBackground());
    to->setStyleSheet(from->styleSheet());
    to->setFocusPolicy(from->focusPolicy());
    to->setEnabled(from->isEnabled());
}

QString NomeElemento(const QString& array, int n) {
    return array + QLatin1Char('_') + QString::number(n);
}

// Whether a click would give the focus to `w` (the rule the toolkit applies on a mouse press).
bool PrendeFocusDaClic(const QWidget* w) {
    const QWidget* f = w;
    while (f->focusProxy())
        f = f->focusProxy();
    if ((w->focusPolicy() & Qt::ClickFocus) != Qt::ClickFocus)
        return false;
    return w == f || (f->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
}

// Orders the row controls for Tab in row order.
void OrdinaTab(const QVector<QWidget*>& controlli) {
    for (qsizetype i = 1; i < controlli.size(); ++i)
        QWidget::setTabOrder(controlli[i - 1], controlli[i]);
}

// Whether a key would change a text box's text: a character, a deletion, a paste, a cut, undo or redo.
bool CambiaTesto(const QKeyEvent& key) {
    static const QKeySequence::StandardKey modifiche[] = {QKeySequence::Paste,
                                                          QKeySequence::Cut,
                                                          QKeySequence::Undo,
                                                          QKeySequence::Redo,
                                                          QKeySequence::Delete,
                                                          QKeySequence::Backspace,
                                                          QKeySequence::DeleteEndOfLine,
                                                          QKeySequence::DeleteStartOfWord,
                                                          QKeySequence::DeleteEndOfWord,
                                                          QKeySequence::DeleteCompleteLine};
    for (QKeySequence::StandardKey m : modifiche)
        if (key.matches(m))
            return true;
    if (key.text().isEmpty())
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    default:
        // Copying and selecting leave the text as it is; any other character would be typed.
        return !key.matches(QKeySequence::Copy) && !key.matches(QKeySequence::SelectAll);
    }
}

void Posiziona(QWidget* w, short sx, short alto) {
    w->move(Px(sx), Px(alto));
}

} // namespace

QString Tag(const QObject* control) {
    return control ? control->property(kTag).toString() : QString();
}

void ImpostaTag(QObject* control, const QString& tag) {
    control->setProperty(kTag, tag);
}

int RigaDi(const QObject* control) {
    bool ok = false;
    const int row = Tag(control).toInt(&ok);
    return ok ? row : -1;
}

Controlli::Controlli(QWidget* finestra, QVector<tCampo>* righe)
    : QObject(finestra), finestra_(finestra), righe_(righe) {
    auto* t = new QLineEdit(finestra);
    t->setObjectName(NomeElemento(QStringLiteral("txt"), 0));
    t->hide();
    txt.append(t);
    Collega(t);

    auto* c = new QComboBox(finestra);
    c->setObjectName(NomeElemento(QStringLiteral("cbo"), 0));
    c->hide();
    cbo.append(c);
    Collega(c);

    auto* k = new QCheckBox(finestra);
    k->setObjectName(NomeElemento(QStringLiteral("chk"), 0));
    k->hide();
    chk.append(k);
    Collega(k);

    auto* l = new QLabel(finestra);
    l->setObjectName(NomeElemento(QStringLiteral("lbl"), 0));
    l->hide();
    l->lower();
    lbl.append(l);

    // The check before a text box loses the focus needs to see clicks before the toolkit moves the
    // focus (on the top-level QWindow, which the window system's input reaches first), and every move
    // of the focus inside the window.
    SeguiFinestra();
    connect(qApp, &QApplication::focusChanged, this, &Controlli::FocusCambiato);
}

Controlli::~Controlli() = default;

void Controlli::SeguiFinestra() {
    QWidget* top = finestra_->window();
    if (top != alto_) {
        if (alto_)
            alto_->removeEventFilter(this);
        alto_ = top;
        top->installEventFilter(this);
    }
    QWindow* handle = top->windowHandle();
    if (handle == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool Controlli::RigaBloccata(const QLineEdit* box) const {
    if (!righe_)
        return false;
    const int row = RigaDi(box);
    return row >= 0 && row < righe_->size() && !righe_->at(row).Modificabile;
}

void Controlli::MarkEdited(const QObject* control) {
    const int row = RigaDi(control);
    if (righe_ && row >= 0 && row < righe_->size())
        (*righe_)[row].Edited = true;
}

QLineEdit* Controlli::Txt(int n) {
    while (txt.size() <= n) {
        auto* box = new QLineEdit(txt[0]->parentWidget());
        box->setObjectName(NomeElemento(QStringLiteral("txt"), int(txt.size())));
        CopiaAspetto(txt[0], box);
        box->setAlignment(txt[0]->alignment());
        box->setMaxLength(txt[0]->maxLength());
        box->setFrame(txt[0]->hasFrame());
        box->hide();
        txt.append(box);
        Collega(box);
    }
    return txt[n];
}

QComboBox* Controlli::Cbo(int n) {
    while (cbo.size() <= n) {
        auto* box = new QComboBox(cbo[0]->parentWidget());
        box->setObjectName(NomeElemento(QStringLiteral("cbo"), int(cbo.size())));
        CopiaAspetto(cbo[0], box);
        box->setEditable(cbo[0]->isEditable());
        box->hide();
        cbo.append(box);
        Collega(box);
    }
    return cbo[n];
}

QCheckBox* Controlli::Chk(int n) {
    while (chk.size() <= n) {
        auto* box = new QCheckBox(chk[0]->parentWidget());
        box->setObjectName(NomeElemento(QStringLiteral("chk"), int(chk.size())));
        CopiaAspetto(chk[0], box);
        box->setText(chk[0]->text());
        box->hide();
        chk.append(box);
        Collega(box);
    }
    return chk[n];
}

QLabel* Controlli::Lbl(int n) {
    while (lbl.size() <= n) {
        auto* label = new QLabel(lbl[0]->parentWidget());
        label->setObjectName(NomeElemento(QStringLiteral("lbl"), int(lbl.size())));
        CopiaAspetto(lbl[0], label);
        label->setAlignment(lbl[0]->alignment());
        label->setWordWrap(lbl[0]->wordWrap());
        label->hide();
        label->lower(); // labels lie beneath the other controls
        lbl.append(label);
    }
    return lbl[n];
}

void Controlli::Collega(QLineEdit* box) {
    box->installEventFilter(this);
    // textEdited is raised by the operator's editing only, never by setText.
    connect(box, &QLineEdit::textEdited, this, [this, box] { MarkEdited(box); });
}

void Controlli::Collega(QCheckBox* box) {
    // The handler hears of each change of the box's value once, read from the box itself. The box's
    // own stateChanged is not enough: during an operator's click (a mouse release, Space) the toolkit
    // holds back the state it publishes, so a handler that changes its own box inside that click (a
    // refused password unticks it) leaves the published state stale, and the next click, landing on
    // that stale value, would raise nothing. toggled is raised inside the click too; stateChanged
    // covers greying a ticked box, which leaves "checked" as it is.
    riferito_.insert(box, box->checkState());
    connect(box, &QCheckBox::toggled, this, [this, box] { RiferisciSpunta(box); });
    connect(box, &QCheckBox::stateChanged, this, [this, box] { RiferisciSpunta(box); });
    // clicked follows an operator's click or Space only, never setChecked.
    connect(box, &QCheckBox::clicked, this, [this, box] { MarkEdited(box); });
}

void Controlli::RiferisciSpunta(QCheckBox* box) {
    const Qt::CheckState state = box->checkState();
    if (state == riferito_.value(box))
        return;
    riferito_.insert(box, state);
    // Greyed is shown, never chosen: once the box leaves it, clicks only tick and untick.
    if (state != Qt::PartiallyChecked)
        box->setTristate(false);
    const int index = int(chk.indexOf(box));
    if (chk_Click && index >= 0)
        chk_Click(index);
}

void Controlli::Collega(QComboBox* box) {
    box->installEventFilter(this);
    connect(box, &QComboBox::activated, this, [this, box] {
        MarkEdited(box);
        const int index = int(cbo.indexOf(box));
        if (cbo_Click && index >= 0)
            cbo_Click(index);
    });
}

bool Controlli::Convalida(QLineEdit* box) {
    const int index = int(txt.indexOf(box));
    if (index < 0) {
        corrente_ = nullptr;
        return true;
    }
    QPointer<Controlli> self(this);
    QPointer<QLineEdit> guard(box);
    bool Cancel = false;
    convalidando_ = true;
    // What is typed here goes to a Windows-1252 file: text it cannot hold is refused before the
    // window's own check can take it. A locked box is left alone: the operator could not correct it.
    const bool modificabile = !box->isReadOnly() && !RigaBloccata(box);
    if (modificabile && !AnsiOrWarn(box->text()))
        Cancel = true;
    else if (txt_Validate)
        txt_Validate(index, Cancel);
    if (!self)
        return false;
    convalidando_ = false;
    // A box the window's unload removed meanwhile (a click handled while the check's message showed)
    // keeps no focus.
    if (!guard || !txt.contains(box)) {
        if (corrente_ == box)
            corrente_ = nullptr;
        return true;
    }
    if (Cancel) {
        // The focus stays in (or goes straight back to) the refused box. A message box the check
        // showed may have left no window active where no window manager hands activation back.
        rimbalzo_ = true;
        if (QWidget* top = box->window(); !top->isActiveWindow())
            top->activateWindow();
        box->setFocus(Qt::OtherFocusReason);
        rimbalzo_ = false;
        corrente_ = box;
        return false;
    }
    if (corrente_ == box)
        corrente_ = nullptr;
    return true;
}

// The control a click on `target` would give the focus to, or nullptr when the focus would not move.
QWidget* Controlli::ControlloDaClic(QWidget* target) const {
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w->isEnabled() && PrendeFocusDaClic(w)) {
            QWidget* f = w;
            while (f->focusProxy())
                f = f->focusProxy();
            return f;
        }
        if (w->isWindow())
            break;
        const QWidget* f = w->focusProxy() ? w->focusProxy() : w;
        if (f->hasFocus())
            break;
    }
    return nullptr;
}

bool Controlli::FiltraMouse(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* window = qobject_cast<QWindow*>(watched);
    QWidget* top = finestra_->window();
    if (window && window == top->windowHandle()) {
        // Input from the window system reaches the window before any control: a click that would
        // take the focus from a text box whose check refuses its value goes nowhere.
        if (type == QEvent::MouseButtonRelease && scartaRilascio_) {
            scartaRilascio_ = false;
            return true;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        scartaRilascio_ = false;
        if (!corrente_ || top->focusWidget() != corrente_ || convalidando_)
            return false;
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* target = top->childAt(pos);
        QWidget* next = ControlloDaClic(target ? target : top);
        if (!next || next == corrente_)
            return false;
        if (Convalida(corrente_))
            return false;
        // The release still to come is dropped too; it may already have gone while a message box
        // shown by the check was up.
        scartaRilascio_ = QGuiApplication::mouseButtons() != Qt::NoButton;
        return true;
    }
    return false;
}

bool Controlli::eventFilter(QObject* watched, QEvent* event) {
    if (watched == alto_) {
        // The top-level QWindow is created when the window is first shown, and again after a
        // re-creation of its native window.
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show ||
            event->type() == QEvent::ParentChange)
            SeguiFinestra();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return FiltraMouse(watched, event);
    case QEvent::KeyPress: {
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            return FiltraTastiCombo(combo, static_cast<QKeyEvent*>(event));
        auto* box = qobject_cast<QLineEdit*>(watched);
        const int index = box ? int(txt.indexOf(box)) : -1;
        if (index < 0)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (corrente_ == box && !convalidando_)
                return !Convalida(box);
            return false;
        }
        // A locked row takes no key that would change its text, whatever the window's own handler
        // says; Esc, Enter and the arrows do what they do in any other box (Esc and Enter reach the
        // window's cancel and default buttons).
        if (RigaBloccata(box))
            return CambiaTesto(*key);
        if (key->text().isEmpty())
            return false;
        if (!txt_KeyPress)
            return false;
        int KeyAscii = key->text().at(0).unicode();
        txt_KeyPress(index, KeyAscii);
        return KeyAscii == 0;
    }
    default:
        return false;
    }
}

bool Controlli::FiltraTastiCombo(QComboBox* combo, QKeyEvent* key) {
    const int index = int(cbo.indexOf(combo));
    if (index < 0 || !cbo_KeyPress || key->text().isEmpty())
        return false;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    int KeyAscii = key->text().at(0).unicode();
    cbo_KeyPress(index, KeyAscii);
    return KeyAscii == 0;
}

void Controlli::FocusCambiato(QWidget* old, QWidget* now) {
    Q_UNUSED(old);
    if (convalidando_ || rimbalzo_ || !now || now->window() != finestra_->window())
        return;
    // A box being hidden or disabled (its window closing, its controls removed) is not left by the
    // operator: nothing to check.
    if (corrente_ && (!corrente_->isVisible() || !corrente_->isEnabled()))
        corrente_ = nullptr;
    if (corrente_ && now != corrente_) {
        // The focus moved without the check having run (the program moved it): check now, and put
        // the focus back on a refusal.
        if (!Convalida(corrente_))
            return;
    }
    auto* box = qobject_cast<QLineEdit*>(now);
    corrente_ = box && txt.contains(box) ? box : nullptr;
}

void CreaControlli(QVector<tCampo>& campi, int ultimo, Controlli& frm) {
    int nTxt = 0, nCbo = 0, nChk = 0;
    QVector<QWidget*> ordine;
    for (int i = 0; i <= ultimo && i < campi.size(); ++i) {
        tCampo& c = campi[i];
        const QString tag = QString::number(i);
        switch (c.Tipo) {
        case tipoTesto: {
            QLineEdit* box = frm.Txt(nTxt);
            c.IndiceCtl = short(nTxt);
            ImpostaTag(box, tag);
            Posiziona(box, c.Sx, c.Alto);
            if (c.Largh != -1)
                box->resize(Px(c.Largh), box->height());
            box->setVisible(true);
            // Read-only boxes are locked but still take the focus, in the read-only colour.
            QPalette pal = box->palette();
            const QPalette& win = frm.finestra()->palette();
            pal.setColor(QPalette::Base, win.color(c.Modificabile ? QPalette::Base : QPalette::Button));
            box->setPalette(pal);
            box->setReadOnly(!c.Modificabile);
            ordine.append(box);
            ++nTxt;
            break;
        }
        case tipoCombo: {
            QComboBox* box = frm.Cbo(nCbo);
            c.IndiceCtl = short(nCbo);
            ImpostaTag(box, tag);
            Posiziona(box, c.Sx, c.Alto);
            if (c.Largh != -1)
                box->resize(Px(c.Largh), box->height());
            box->setEnabled(c.Modificabile);
            box->setVisible(true);
            ordine.append(box);
            ++nCbo;
            break;
        }
        case tipoCheck: {
            QCheckBox* box = frm.Chk(nChk);
            c.IndiceCtl = short(nChk);
            ImpostaTag(box, tag);
            Posiziona(box, c.Sx, c.Alto);
            box->setEnabled(c.Modificabile);
            box->setVisible(true);
            ordine.append(box);
            ++nChk;
            break;
        }
        default:
            break;
        }
        if (i > 0)
            frm.Lbl(i)->setVisible(false);
    }
    OrdinaTab(ordine);
}

void CaricaValori(QVector<tCampo>& campi, int ultimo, Controlli& frm, const IniSnapshot& ini) {
    loadRowValues(campi, ultimo, ini, stato().gCartellaAcc);
    int nTxt = 0, nCbo = 0, nChk = 0;
    for (int i = 0; i <= ultimo && i < campi.size(); ++i) {
        tCampo& c = campi[i];
        switch (c.Tipo) {
        case tipoTesto:
            if (nTxt < frm.txt.size())
                frm.txt[nTxt]->setText(c.Formato != -1 ? FormattaDataOra(c.Valore, c.Formato) : c.Valore);
            ++nTxt;
            break;
        case tipoCombo:
            if (nCbo < frm.cbo.size()) {
                QComboBox* box = frm.cbo[nCbo];
                box->addItems(c.Lista);
                // An index outside the list shows nothing.
                const bool valid = c.Predefinito >= 0 && c.Predefinito < c.Lista.size();
                box->setCurrentIndex(valid ? box->findText(c.Lista.at(c.Predefinito), Qt::MatchExactly) : -1);
            }
            ++nCbo;
            break;
        case tipoCheck:
            if (nChk < frm.chk.size()) {
                // Each assignment that changes the box runs its click handler, as an operator's
                // click does; the handler may be running on a box that is then set again.
                QPointer<QCheckBox> box = frm.chk[nChk];
                box->setCheckState(c.Predefinito == 2   ? Qt::PartiallyChecked
                                   : c.Predefinito != 0 ? Qt::Checked
                                                        : Qt::Unchecked);
                if (box && c.Valore == QStringLiteral("S"))
                    box->setChecked(true);
                else if (box && c.Valore == QStringLiteral("N"))
                    box->setChecked(false);
            }
            ++nChk;
            break;
        default:
            break;
        }
    }
    ImpostaEtichette(campi, ultimo, frm);
}

void ImpostaEtichette(QVector<tCampo>& campi, int ultimo, Controlli& frm) {
    Stato& s = stato();
    CaricaLingua(s.FileLingueMctc, s.LinguaSel, 159, s.strLinguaMctc);
    for (int i = 0; i <= ultimo && i < campi.size(); ++i) {
        const tCampo& c = campi[i];
        if (c.Etichetta == -1)
            continue;
        QLabel* label = frm.Lbl(i);
        label->setText(TestoMctc(c.Etichetta));
        Posiziona(label, c.EtSx, c.EtAlto);
        label->setVisible(true);
        label->setEnabled(c.EtichettaSegue == 1 ? c.Modificabile : true);
    }
}

void ScaricaControlli(Controlli& frm) {
    // A removed control may be the one whose event or signal a handler beneath is still delivering (the
    // list whose pick opened an exchange): it goes once that handler has returned.
    const auto rimuovi = [](auto& array) {
        while (array.size() > 1) {
            QWidget* w = array.takeLast();
            w->hide();
            EventsBeneath::deleteWhenNoneRuns(w);
        }
    };
    rimuovi(frm.txt);
    rimuovi(frm.lbl);
    rimuovi(frm.cbo);
}
