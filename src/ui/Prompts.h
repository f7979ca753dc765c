#pragma once
// The one seam for every modal question: message boxes, input boxes and file dialogs.
// The program uses QtPrompts; window tests install a scripted implementation.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quelvar {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Error, Information };
enum class Answer { Ok, Yes, No };

// Title shown by a message box whose title is not given.
inline const QString applicationTitle = QStringLiteral("Quelvar");

class Prompts {
public:
    virtual ~Prompts() = default;

    // A modal message box; an empty title shows the program's name.
    virtual Answer message(const QString& text, const QString& title = {}, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None) = 0;

    // A modal input box: the answer typed (perhaps empty), or no answer when it was cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText = {}) = 0;

    // File-open and file-save dialogs starting with `fileName` and `filter` (e.g. "*.txt").
    // Cancel returns an empty text.
    virtual QString openFile(const QString& fileName, const QString& filter, const QString& title = {}) = 0;
    virtual QString saveFile(const QString& fileName, const QString& filter, const QString& title = {}) = 0;
    // A file-open dialog that takes several files at once; Cancel returns none. Without a dialog of
    // its own a prompt offers the one file of openFile.
    virtual QStringList openFiles(const QString& fileName, const QString& filter, const QString& title = {}) {
        const QString one = openFile(fileName, filter, title);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // A dialog that chooses a folder, starting in the current directory; Cancel returns an empty
    // text, as a prompt without a dialog of its own does.
    virtual QString chooseFolder(const QString& /*title*/) { return {}; }
};

// Prompts shown with Qt's own dialogs, modal over `parent`.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& fileName, const QString& filter, const QString& title) override;
    QString saveFile(const QString& fileName, const QString& filter, const QString& title) override;
    QStringList openFiles(const QString& fileName, const QString& filter, const QString& title) override;
    QString chooseFolder(const QString& title) override;

private:
    QWidget* parent_;
};

}  // namespace quelvar
