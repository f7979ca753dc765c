#include "ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace quelvar {

namespace {

QWidget* dialogParent(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

// A preset name such as "*.txt" is a pattern, not a file: the dialog starts in the current
// directory with the pattern as its filter.
QString startPath(const QString& fileName) {
    if (fileName.isEmpty() || fileName.contains('*')) return QDir::currentPath();
    return fileName;
}

}  // namespace

Answer QtPrompts::message(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    QMessageBox box(dialogParent(parent_));
    box.setWindowTitle(title.isEmpty() ? applicationTitle : title);
    box.setText(text);
    box.setIcon(icon == Icon::Error         ? QMessageBox::Critical
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
    if (text.isRightToLeft()) box.setLayoutDirection(Qt::RightToLeft);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

std::optional<QString> QtPrompts::input(const QString& prompt, const QString& title, const QString& defaultText) {
    bool ok = false;
    const QString answer = QInputDialog::getText(dialogParent(parent_), title.isEmpty() ? applicationTitle : title,
                                                 prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

QString QtPrompts::openFile(const QString& fileName, const QString& filter, const QString& title) {
    return QFileDialog::getOpenFileName(dialogParent(parent_), title.isEmpty() ? QStringLiteral("Open") : title,
                                        startPath(fileName), filter + QStringLiteral(";;All files (*)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtPrompts::saveFile(const QString& fileName, const QString& filter, const QString& title) {
    return QFileDialog::getSaveFileName(dialogParent(parent_), title.isEmpty() ? QStringLiteral("Save As") : title,
                                        startPath(fileName), filter + QStringLiteral(";;All files (*)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QStringList QtPrompts::openFiles(const QString& fileName, const QString& filter, const QString& title) {
    return QFileDialog::getOpenFileNames(dialogParent(parent_), title.isEmpty() ? QStringLiteral("Open") : title,
                                         startPath(fileName), filter + QStringLiteral(";;All files (*)"), nullptr,
                                         QFileDialog::DontUseNativeDialog);
}

QString QtPrompts::chooseFolder(const QString& title) {
    return QFileDialog::getExistingDirectory(dialogParent(parent_), title.isEmpty() ? QStringLiteral("Folder") : title,
                                             QDir::currentPath(),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

}  // namespace quelvar
