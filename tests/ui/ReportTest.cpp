// The report builder: pages, tables carried over pages, and right-to-left texts, read back with
// the poppler utilities.

#include "support/PdfSupport.h"
#include "ui/Report.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quelvar::test {
namespace {

int pageCount(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(runPoppler(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(Report, ALongTableRunsOverPagesWithItsHeaderOnEachAndEveryPageNumbered) {
    QTemporaryDir folder;
    Report report;
    report.title = QStringLiteral("Steps");
    report.footer = QStringLiteral("frame.quelvar");
    ReportTable table{QStringLiteral("Steps"), {QStringLiteral("Step"), QStringLiteral("V (kN)")}, {}};
    for (int k = 1; k <= 300; ++k) table.rows.push_back({QString::number(k), QString::number(k * 1.5, 'f', 1)});
    report.tables.push_back(table);
    const QString pdf = folder.filePath(QStringLiteral("steps.pdf"));
    writeReportPdf(report, pdf);

    const int pages = pageCount(pdf);
    ASSERT_GT(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        const QString text = runPoppler(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.contains(QStringLiteral("V (kN)"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("frame.quelvar"))) << page;
    }
    // Every row once, the last one too.
    const QString all = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\s*300\\s+450\\.0\\s*$"), QRegularExpression::MultilineOption)
                    .match(all)
                    .hasMatch());
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("^\\s*150\\s+225\\.0\\s*$"), QRegularExpression::MultilineOption)), 1);
}

TEST(Report, RightToLeftTextsStartAtTheRightEdgeInTheirOwnOrder) {
    QTemporaryDir folder;
    Report report;
    report.rightToLeft = true;
    report.title = QStringLiteral("تغییر مکان هدف");
    report.resultLines << QStringLiteral("Target.Disp = 0.125 m");
    const QString pdf = folder.filePath(QStringLiteral("rtl.pdf"));
    writeReportPdf(report, pdf);
    // pdftotext gives the Persian caption in reading order (as the shaped letters' presentation
    // forms, between embedding marks), its letters at the page's right side.
    QString raw = runPoppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
    raw.remove(QChar(0x202B)).remove(QChar(0x202C));
    EXPECT_TRUE(raw.contains(QStringLiteral("تغییر مکان هدف"))) << raw.toStdString();
    EXPECT_TRUE(raw.contains(QStringLiteral("Target.Disp = 0.125 m")));
    double left = 595, right = 0;
    for (const PdfWord& w : pdfWords(pdf))
        if (!w.text.isEmpty() && w.text.at(0).unicode() >= 0x600) {
            left = std::min(left, w.box.left());
            right = std::max(right, w.box.right());
        }
    EXPECT_GT(left, 595 / 2.0);
    EXPECT_GT(right, 595 - 18 / 25.4 * 72 - 2);  // at the right margin
}

}  // namespace
}  // namespace quelvar::test
