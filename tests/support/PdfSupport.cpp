#include "support/PdfSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace quelvar::test {

QString runPoppler(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is missing (Debian poppler-utils)";
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<PdfLine> pdfLines(const QString& pdf) {
    const QString html = runPoppler("pdftotext", {"-bbox-layout", "-f", "1", "-l", "1", pdf, "-"});
    static const QRegularExpression lineTag(QStringLiteral("<line[^>]*>(.*?)</line>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfLine> lines;
    for (auto line = lineTag.globalMatch(html); line.hasNext();) {
        PdfLine read;
        QStringList texts;
        for (auto word = wordTag.globalMatch(line.next().captured(1)); word.hasNext();) {
            const auto w = word.next();
            read.words.push_back({w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                                        QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
            texts << w.captured(5);
        }
        read.text = texts.join(' ');
        lines.push_back(read);
    }
    return lines;
}

std::vector<PdfWord> pdfWords(const QString& pdf) {
    std::vector<PdfWord> words;
    for (const PdfLine& line : pdfLines(pdf)) words.insert(words.end(), line.words.begin(), line.words.end());
    return words;
}

std::vector<QSize> pdfImages(const QString& pdf) {
    // "page num type width height color ...", after two heading lines.
    const QStringList rows = runPoppler("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    std::vector<QSize> images;
    for (qsizetype i = 2; i < rows.size(); ++i) {
        const QStringList fields = rows[i].simplified().split(' ');
        if (fields.size() > 4 && fields[2] != QLatin1String("smask"))
            images.emplace_back(fields[3].toInt(), fields[4].toInt());
    }
    return images;
}

QImage renderedPdf(const QString& pdf, int dpi, const QString& folder) {
    const QString stem = QDir(folder).filePath("rendered");
    runPoppler("pdftoppm", {"-r", QString::number(dpi), "-f", "1", "-singlefile", "-png", pdf, stem});
    return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

}  // namespace quelvar::test
