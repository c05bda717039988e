#pragma once

#include "context/HolderWording.h"
#include "context/Platform.h"

// The boxes of the screens card holders use: an error that reaches them says in the holder's
// language (both, before anyone is identified) what happened to their tap, with the server's own
// text as a detail for the operator.
class HolderDialogs : public Dialogs {
public:
    explicit HolderDialogs(Dialogs *inner) : m_inner(inner) {}

    // The language of the holder now at the screen.
    void setLanguage(wording::Lang lang) { m_lang = lang; }
    wording::Lang language() const { return m_lang; }

    // Marks a text already written for holders; what follows it is the detail.
    static QString detailMark();
    // A change the server refused or never received: nothing was saved.
    static QString notSaved(const QString &detail);

    Answer warning(QWidget *parent, const QString &text) override { return m_inner->warning(parent, text); }
    Answer information(QWidget *parent, const QString &text) override { return m_inner->information(parent, text); }
    void error(QWidget *parent, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt, bool masked) override
    {
        return m_inner->input(parent, caption, prompt, masked);
    }
    void closeOpen(QWidget *form) override { m_inner->closeOpen(form); }
    void notice(QWidget *parent, const QString &text, int ms) override { m_inner->notice(parent, text, ms); }
    void tell(QWidget *parent, BoxKind kind, const QString &text) override { m_inner->tell(parent, kind, text); }

private:
    Dialogs *m_inner;
    wording::Lang m_lang = wording::Lang::Both;
};
