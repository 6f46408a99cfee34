#pragma once
// A printed page read back as a picture, to find where its lines landed (for suites that link Qt Gui).
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The first page of a PDF rendered by pdftoppm at `dpi` dots per inch, in grey; null on failure.
inline QImage PdfImage(const QString& pdf, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, base});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".png"));
}

// From `from`, stepping by `step`, the coordinate along the step of the first pixel darker than light
// grey; -1 when the walk leaves the image first.
inline int FirstDark(const QImage& image, QPoint from, QPoint step) {
    for (QPoint p = from; image.valid(p); p += step)
        if (qGray(image.pixel(p)) < 200)
            return step.x() ? p.x() : p.y();
    return -1;
}
