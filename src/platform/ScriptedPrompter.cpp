// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ScriptedPrompter.h"

bool ScriptedPrompter::takeNext(Kind kind, Scripted *out, const QString &what)
{
    if (m_answers.isEmpty() || m_answers.first().kind != kind) {
        m_unexpected << what;
        return false;
    }
    *out = m_answers.takeFirst();
    return true;
}

Prompter::Answer ScriptedPrompter::message(const QString &text, Buttons buttons, const QString &title)
{
    m_asked.append({Kind::Message, text, titleOrDefault(title), buttons, {}, {}, false});
    Scripted next;
    if (takeNext(Kind::Message, &next, text))
        return next.answer;
    return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

QString ScriptedPrompter::input(const QString &prompt, const QString &title, const QString &answer)
{
    m_asked.append({Kind::Input, prompt, titleOrDefault(title), Buttons::Ok, {}, answer, false});
    Scripted next;
    return takeNext(Kind::Input, &next, prompt) ? next.text : QString();
}

QString ScriptedPrompter::openFile(const QString &title, const QString &filter, const QString &initialFile)
{
    m_asked.append({Kind::OpenFile, title, title, Buttons::Ok, filter, initialFile, false});
    Scripted next;
    return takeNext(Kind::OpenFile, &next, title) ? next.text : QString();
}

QString ScriptedPrompter::saveFile(const QString &title, const QString &filter, const QString &initialFile)
{
    m_asked.append({Kind::SaveFile, title, title, Buttons::Ok, filter, initialFile, false});
    Scripted next;
    return takeNext(Kind::SaveFile, &next, title) ? next.text : QString();
}

QString ScriptedPrompter::chooseFolder(const QString &title, const QString &initialFolder)
{
    m_asked.append({Kind::ChooseFolder, title, title, Buttons::Ok, {}, initialFolder, false});
    Scripted next;
    return takeNext(Kind::ChooseFolder, &next, title) ? next.text : QString();
}

bool ScriptedPrompter::print(QPrinter &printer, bool hasSelection)
{
    m_asked.append({Kind::Print, {}, {}, Buttons::Ok, {}, {}, hasSelection});
    Scripted next;
    if (!takeNext(Kind::Print, &next, QStringLiteral("print dialog")))
        return false;
    return next.printSetup ? next.printSetup(printer) : false;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
    for (const Asked &a : m_asked) {
        if (a.kind == Kind::Message)
            texts << a.text;
    }
    return texts;
}

void ScriptedPrompter::clear()
{
    m_answers.clear();
    m_asked.clear();
    m_unexpected.clear();
}
