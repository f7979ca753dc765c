#include "support/WindowTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLabel>
#include <QGroupBox>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace quelvar::test {

Program::Program() {
    initializeAtStartup(state, QDir::currentPath().toStdString());
    main = std::make_unique<MainWindow>(state, prompts, printing);
    main->resize(1280, 900);
    main->show();
}

Program::~Program() {
    main.reset();
    QApplication::processEvents();
}

QRect twipsRect(int left, int top, int width, int height) {
    return {qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0)};
}

QString captionOf(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* box = qobject_cast<const QLineEdit*>(control)) return box->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control)) return frame->title();
    return {};
}

void Program::openAdd(const QStringList& answers) {
    for (const QString& answer : answers) prompts.texts.push_back(answer);
    child<QAction>(main.get(), "menu_open")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(prompts.texts.empty()) << "unused answers: " << prompts.texts.size();
    prompts.texts.clear();
}

QStringList Program::errors() const {
    QStringList shown;
    for (const PromptCall& call : prompts.messages()) {
        EXPECT_EQ(call.icon, Icon::Error) << call.text.toStdString();
        shown << call.title + "|" + call.text;
    }
    return shown;
}

void typeInto(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void clickButton(const QObject* parent, const char* name) {
    auto* button = child<QAbstractButton>(parent, name);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton);
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace quelvar::test
