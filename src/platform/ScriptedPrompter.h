// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Prompter.h"

#include <QList>
#include <QPrinter>
#include <QStringList>
#include <functional>

// Answers prompts from a script, in order, and records what was asked.
// A prompt that finds no scripted answer is recorded as unexpected and gets
// the "cancel" answer, so a test can fail on it instead of hanging.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, ChooseFolder, Print };

    struct Asked
    {
        Kind kind;
        QString text;  // message text, input prompt or dialog title
        QString title;
        Buttons buttons = Buttons::Ok;
        QString filter;
        QString initial;
        bool hasSelection = false;
    };

    void answerMessage(Answer answer) { m_answers.append({Kind::Message, answer, {}, {}}); }
    void answerInput(const QString &text) { m_answers.append({Kind::Input, {}, text, {}}); }
    void answerOpenFile(const QString &path) { m_answers.append({Kind::OpenFile, {}, path, {}}); }
    void answerSaveFile(const QString &path) { m_answers.append({Kind::SaveFile, {}, path, {}}); }
    void answerChooseFolder(const QString &path) { m_answers.append({Kind::ChooseFolder, {}, path, {}}); }
    // The callback sets up the printer as the user would (output file,
    // range); returning false is the user's Cancel.
    void answerPrint(std::function<bool(QPrinter &)> setup) { m_answers.append({Kind::Print, {}, {}, std::move(setup)}); }

    Answer message(const QString &text, Buttons buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &answer) override;
    QString openFile(const QString &title, const QString &filter, const QString &initialFile) override;
    QString saveFile(const QString &title, const QString &filter, const QString &initialFile) override;
    QString chooseFolder(const QString &title, const QString &initialFolder) override;
    bool print(QPrinter &printer, bool hasSelection) override;

    const QList<Asked> &asked() const { return m_asked; }
    QStringList messages() const; // the texts of every message box shown, in order
    int pendingAnswers() const { return int(m_answers.size()); }
    // Prompts that came when no answer of their kind was next in the script.
    const QStringList &unexpected() const { return m_unexpected; }
    void clear();

private:
    struct Scripted
    {
        Kind kind;
        Answer answer = Answer::Cancel;
        QString text;
        std::function<bool(QPrinter &)> printSetup;
    };
    bool takeNext(Kind kind, Scripted *out, const QString &what);

    QList<Scripted> m_answers;
    QList<Asked> m_asked;
    QStringList m_unexpected;
};
