#pragma once
// Small helpers shared by the window tests.

#include "app/MainWindow.h"
#include "base/ProjectState.h"
#include "support/RecordingPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quelvar::test {

// A fresh project state, scripted prompts and a real main window, as the program starts them.
struct Program {
    Program();
    ~Program();
    ProjectState state;
    ScriptedPrompts prompts;
    // One installed printer, the system's default.
    RecordingPrinting printing{{QStringLiteral("Office")}, QStringLiteral("Office")};
    std::unique_ptr<MainWindow> main;
    QTemporaryDir folder;  // where the test's files go

    // Path of a file in the test folder.
    QString file(const QString& name) const { return folder.filePath(name); }

    // "Open/Add Record" with the given answers queued; every answer must be used.
    void openAdd(const QStringList& answers);

    // The message boxes shown, as "title|text", each checked to carry the error icon.
    QStringList errors() const;
};

// The child named `name` of the given type; fails the test when it does not exist.
template <class T>
T* child(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no control named " << name;
    return found;
}

// Replaces the text of a line edit as a user does: select all, type.
void typeInto(QLineEdit* edit, const QString& text);

// Clicks a button (by name) of `parent` with the mouse.
void clickButton(const QObject* parent, const char* name);

// A place in twips as the pixels of a control's geometry.
QRect twipsRect(int left, int top, int width, int height);

// The caption a control shows: a label's or button's text, a box's text, a frame's title.
QString captionOf(const QWidget* control);

// Writes `text` as given to `path`.
void writeFile(const QString& path, const QByteArray& text);
QByteArray readFile(const QString& path);

}  // namespace quelvar::test
