#pragma once
// Prompts for window tests: answers come from queues, every question is recorded.

#include "ui/Prompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace quelvar::test {

struct PromptCall {
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder };
    Kind kind;
    QString text;   // message text, input prompt, or the preset file name of a dialog (none for a folder)
    QString title;  // as shown: an empty message title reads as the program's name
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString filter;
};

class ScriptedPrompts final : public Prompts {
public:
    // Answers of Yes/No message boxes, in order. An OK box needs no answer.
    std::deque<Answer> answers;
    // Answers of input boxes and file dialogs, in order. `cancel` cancels either; "" cancels a
    // file dialog and is an empty answer to an input box.
    std::deque<QString> texts;
    static inline const QString cancel = QStringLiteral("<cancel>");
    // Everything asked, in order.
    std::vector<PromptCall> calls;

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& fileName, const QString& filter, const QString& title) override;
    QString saveFile(const QString& fileName, const QString& filter, const QString& title) override;
    // One scripted text, the chosen files separated by line feeds; "" or `cancel` chooses none.
    QStringList openFiles(const QString& fileName, const QString& filter, const QString& title) override;
    // The folder is the next text; "" or `cancel` chooses none.
    QString chooseFolder(const QString& title) override;

    // The message boxes shown so far.
    std::vector<PromptCall> messages() const;
    // Text of the last message box, or "" when none was shown.
    QString lastMessage() const;
    // Forgets the recorded calls (the queues stay).
    void clearCalls() { calls.clear(); }

private:
    std::optional<QString> nextText(const PromptCall& call);
};

}  // namespace quelvar::test
