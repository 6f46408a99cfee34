#pragma once
// A folder where nothing more can be written, as a full disk or a read-only share leaves the settings
// file: a small tmpfs of its own where the tests run as root, otherwise a folder made read-only (root
// writes anywhere, so without a tmpfs there is nothing to try). Given back when it goes.
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class DiscoPieno {
public:
    DiscoPieno() {
        montato_ = geteuid() == 0 &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~DiscoPieno() {
        Libera();
        if (montato_)
            ::umount(QFile::encodeName(dir_.path()).constData());
    }
    DiscoPieno(const DiscoPieno&) = delete;
    DiscoPieno& operator=(const DiscoPieno&) = delete;

    // Root without a tmpfs writes anywhere: there is no full disk to try.
    bool utilizzabile() const { return montato_ || geteuid() != 0; }
    QString file(const QString& nome) const { return dir_.filePath(nome); }
    // Fills the disk to its last block; returns the cause a write then fails with.
    int Riempi() {
        if (!montato_)
            return ChiudiCartella();
        QFile riempitivo(file(QStringLiteral("riempitivo")));
        if (riempitivo.open(QIODevice::WriteOnly)) {
            const QByteArray blocco(4096, 'x');
            while (riempitivo.write(blocco) == blocco.size() && riempitivo.flush()) {
            }
        }
        return ENOSPC;
    }
    // Makes the disk read-only, as a share mounted read-only is; returns the cause a write then fails with.
    int SolaLettura() {
        if (!montato_)
            return ChiudiCartella();
        solaLettura_ = ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                               MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
        return solaLettura_ ? EROFS : 0;
    }
    // Room again, and writable.
    void Libera() {
        if (!montato_) {
            ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
            return;
        }
        if (solaLettura_)
            solaLettura_ = ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr, MS_REMOUNT,
                                   "size=64k") != 0;
        QFile::remove(file(QStringLiteral("riempitivo")));
    }

private:
    int ChiudiCartella() {
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0555);
        return EACCES;
    }

    QTemporaryDir dir_;
    bool montato_ = false;
    bool solaLettura_ = false;
};
