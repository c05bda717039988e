#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"

#include <QStringList>

#include <memory>

class TForm1;
class Torder;
class Trapoarte;
class Tzicard;
class Tcant;
class Tzi_email;
class Tinrolare;
class Thr;

// The program's eight forms, each created once and kept for the run, and the wiring between them.
class FormSet {
public:
    FormSet(const Settings &settings, const Platform &platform);
    ~FormSet();

    // Creates the forms in their fixed order, the login form first: its creation fills the
    // connection values of the login context that the later forms copy. When the order database
    // cannot be reached the error box shows why and false comes back: the program must end.
    bool create();

    // Object names of the forms in the order they were created.
    QStringList creationOrder() const { return m_created; }
    LoginContext &context() { return m_ctx; }

    TForm1 *Form1() const { return m_form1.get(); }
    Torder *order() const { return m_order.get(); }
    Trapoarte *rapoarte() const { return m_rapoarte.get(); }
    Tzicard *zicard() const { return m_zicard.get(); }
    Tcant *cant() const { return m_cant.get(); }
    Tzi_email *zi_email() const { return m_ziEmail.get(); }
    Tinrolare *inrolare() const { return m_inrolare.get(); }
    Thr *hr() const { return m_hr.get(); }

private:
    void wire();
    void showOrder();

    Settings m_settings;
    Platform m_platform;
    LoginContext m_ctx;
    QStringList m_created;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<Torder> m_order;
    std::unique_ptr<Trapoarte> m_rapoarte;
    std::unique_ptr<Tzicard> m_zicard;
    std::unique_ptr<Tcant> m_cant;
    std::unique_ptr<Tzi_email> m_ziEmail;
    std::unique_ptr<Tinrolare> m_inrolare;
    std::unique_ptr<Thr> m_hr;
};
