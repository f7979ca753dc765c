#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace quelvar::test {

Answer ScriptedPrompts::message(const QString& text, const QString& title, Buttons buttons, Icon icon) {
    calls.push_back({PromptCall::Kind::Message, text, title.isEmpty() ? applicationTitle : title, buttons, icon, {}});
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected Yes/No question: " << text.toStdString();
        return Answer::No;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::nextText(const PromptCall& call) {
    calls.push_back(call);
    if (texts.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << call.text.toStdString();
        return std::nullopt;
    }
    QString answer = texts.front();
    texts.pop_front();
    if (answer == cancel) return std::nullopt;
    return answer;
}

std::optional<QString> ScriptedPrompts::input(const QString& prompt, const QString& title, const QString&) {
    return nextText({PromptCall::Kind::Input, prompt, title, Buttons::Ok, Icon::None, {}});
}

// A cancelled file dialog returns no name, as Qt's does.
QString ScriptedPrompts::openFile(const QString& fileName, const QString& filter, const QString& title) {
    return nextText({PromptCall::Kind::OpenFile, fileName, title, Buttons::Ok, Icon::None, filter}).value_or(QString());
}

QString ScriptedPrompts::saveFile(const QString& fileName, const QString& filter, const QString& title) {
    return nextText({PromptCall::Kind::SaveFile, fileName, title, Buttons::Ok, Icon::None, filter}).value_or(QString());
}

QStringList ScriptedPrompts::openFiles(const QString& fileName, const QString& filter, const QString& title) {
    const QString answer =
        nextText({PromptCall::Kind::OpenFile, fileName, title, Buttons::Ok, Icon::None, filter}).value_or(QString());
    return answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ScriptedPrompts::chooseFolder(const QString& title) {
    return nextText({PromptCall::Kind::Folder, {}, title, Buttons::Ok, Icon::None, {}}).value_or(QString());
}

std::vector<PromptCall> ScriptedPrompts::messages() const {
    std::vector<PromptCall> shown;
    for (const PromptCall& call : calls)
        if (call.kind == PromptCall::Kind::Message) shown.push_back(call);
    return shown;
}

QString ScriptedPrompts::lastMessage() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->kind == PromptCall::Kind::Message) return it->text;
    return {};
}

}  // namespace quelvar::test
