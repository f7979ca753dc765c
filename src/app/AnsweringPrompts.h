#pragma once
// The prompts the main window hands to the windows it opens. They ask the user, except while a
// project is being opened: then the input boxes and file dialogs that opening a project steps
// through take the answers the project gives, in order, as the dialogs would return them.
// Message boxes always reach the user.

#include "ui/Prompts.h"

#include <deque>
#include <optional>

namespace quelvar {

class AnsweringPrompts final : public Prompts {
public:
    enum class Question { Input, OpenFile };
    struct Prepared {
        Question question;
        QString answer;
    };

    explicit AnsweringPrompts(Prompts& user) : user_(user) {}

    // From now on the input boxes and file-open dialogs take these answers, in order. A question
    // that has none, or one of another kind, is answered as cancelled and remembered, so that it
    // cannot reach the user in the middle of an opening.
    void prepare(std::deque<Prepared> answers);
    // Whether every prepared answer was taken and no question came unprepared.
    bool allAnswered() const { return prepared_.empty() && !unprepared_; }
    // The first question since prepare that had no answer, or "".
    QString unpreparedQuestion() const { return unprepared_.value_or(QString()); }
    // Back to asking the user; prepared answers not taken are dropped.
    void askUser();

    // The defaults are those of Prompts.
    Answer message(const QString& text, const QString& title = {}, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText = {}) override;
    QString openFile(const QString& fileName, const QString& filter, const QString& title = {}) override;
    QString saveFile(const QString& fileName, const QString& filter, const QString& title = {}) override;
    // While answering, one prepared file as openFile takes it.
    QStringList openFiles(const QString& fileName, const QString& filter, const QString& title = {}) override;
    // While answering, none: opening a project writes nothing.
    QString chooseFolder(const QString& title) override;

private:
    // The prepared answer to a question of kind `question`, or none (remembered as unprepared).
    std::optional<QString> take(Question question, const QString& asked);

    Prompts& user_;
    bool answering_ = false;
    std::deque<Prepared> prepared_;
    std::optional<QString> unprepared_;
};

}  // namespace quelvar
