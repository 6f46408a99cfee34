#pragma once
// The about box: seven lines from section DATIUSER of the settings file inside a drawn frame, and a
// button that closes it. Each opening loads it afresh; closing unloads it.
#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QVector<QLabel*> lblAbout;
    QPushButton* cmd = nullptr;

    // Client area in twips.
    static constexpr int kLarghezza = 5010;
    static constexpr int kAltezza = 4380;

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Resize();
    bool costruito_ = false;
    bool scaricato_ = false;
};
