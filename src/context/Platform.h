#pragma once

#include "context/Clock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

// The answer of a box with the buttons OK and Cancel.
enum class Answer { Ok, Cancel };

enum class BoxKind { Warning, Information };

// The least height of a box's button: a finger on the touch screen hits it.
constexpr int kFingerButtonHeight = 48;

// Message and input boxes. Forms ask through this so that tests can answer from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Warning box with OK and Cancel.
    virtual Answer warning(QWidget *parent, const QString &text) = 0;
    // Information box with OK and Cancel.
    virtual Answer information(QWidget *parent, const QString &text) = 0;
    // The standard error box: an error nobody caught.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Input box; nothing when cancelled. A masked box shows dots instead of the typed text.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                         bool masked) = 0;
    // Closes, as Cancel, every box still open over FORM (or inside it): a form that closes on its
    // own must not leave a box behind on a shared terminal for the next person to answer.
    virtual void closeOpen(QWidget *form) = 0;
    // A short notice over PARENT's window that goes away by itself after MS milliseconds; nothing
    // to answer, the form stays usable meanwhile.
    virtual void notice(QWidget *parent, const QString &text, int ms);
    // A box with OK alone, for a text whose answer would change nothing. Unless replaced: the
    // warning or information box, its answer left aside.
    virtual void tell(QWidget *parent, BoxKind kind, const QString &text);
};

// The side effects every form may need, handed over at wiring time.
struct Platform {
    Dialogs *dialogs = nullptr;
    Clock *clock = nullptr;
};

// Runs WORK; an error it throws (AppError or another std::exception) is shown in the standard
// error box over PARENT (none: the window in front) instead of going further. False after an error.
bool runGuarded(Dialogs *dialogs, QWidget *parent, const std::function<void()> &work);

// Connects SIGNAL of SENDER to HANDLER of FORM (a member function or a callable) so that an error
// the handler throws ends at this edge, shown in the standard error box over the form, and never
// unwinds through Qt's own frames. The handler may take the signal's arguments or none.
template <typename Sender, typename SignalOwner, typename... SignalArgs, typename Form, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, void (SignalOwner::*signal)(SignalArgs...), Form *form,
                                       Dialogs *dialogs, Handler handler)
{
    return QObject::connect(sender, signal, form, [form, dialogs, handler](SignalArgs... args) {
        runGuarded(dialogs, form, [&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Form *, SignalArgs...>)
                    (form->*handler)(args...);
                else
                    (form->*handler)();
            } else if constexpr (std::is_invocable_v<Handler, SignalArgs...>) {
                handler(args...);
            } else {
                handler();
            }
        });
    });
}

// The real boxes of the desktop.
class QtDialogs : public Dialogs {
public:
    Answer warning(QWidget *parent, const QString &text) override;
    Answer information(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 bool masked) override;
    void closeOpen(QWidget *form) override;
    void tell(QWidget *parent, BoxKind kind, const QString &text) override;
};
