#include "app/AnsweringPrompts.h"

#include <utility>

namespace quelvar {

void AnsweringPrompts::prepare(std::deque<Prepared> answers) {
    answering_ = true;
    prepared_ = std::move(answers);
    unprepared_.reset();
}

void AnsweringPrompts::askUser() {
    answering_ = false;
    prepared_.clear();
    unprepared_.reset();
}

std::optional<QString> AnsweringPrompts::take(Question question, const QString& asked) {
    if (!prepared_.empty() && prepared_.front().question == question) {
        QString answer = std::move(prepared_.front().answer);
        prepared_.pop_front();
        return answer;
    }
    if (!unprepared_) unprepared_ = asked;
    return std::nullopt;
}

Answer AnsweringPrompts::message(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    return user_.message(text, title, buttons, icon);
}

std::optional<QString> AnsweringPrompts::input(const QString& prompt, const QString& title,
                                               const QString& defaultText) {
    if (!answering_) return user_.input(prompt, title, defaultText);
    return take(Question::Input, prompt);
}

QString AnsweringPrompts::openFile(const QString& fileName, const QString& filter, const QString& title) {
    if (!answering_) return user_.openFile(fileName, filter, title);
    return take(Question::OpenFile, QStringLiteral("the file dialog for %1").arg(filter)).value_or(QString());
}

QString AnsweringPrompts::saveFile(const QString& fileName, const QString& filter, const QString& title) {
    if (!answering_) return user_.saveFile(fileName, filter, title);
    // Opening a project saves nothing.
    if (!unprepared_) unprepared_ = QStringLiteral("a save dialog for %1").arg(filter);
    return {};
}

QStringList AnsweringPrompts::openFiles(const QString& fileName, const QString& filter, const QString& title) {
    if (!answering_) return user_.openFiles(fileName, filter, title);
    return Prompts::openFiles(fileName, filter, title);
}

QString AnsweringPrompts::chooseFolder(const QString& title) {
    if (!answering_) return user_.chooseFolder(title);
    if (!unprepared_) unprepared_ = QStringLiteral("a folder dialog");
    return {};
}

}  // namespace quelvar
